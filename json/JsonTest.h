#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "json/Deserializer.h"
#include "platform/core/Describer.h"
#include "platform/core/Script.h"

namespace engine {
class Engine;
}

namespace Brisko::Json {

/// Self-test scene component of the deserializer. At start it reads the texts "Brisko/JsonTest/test0"
/// and "Brisko/JsonTest/test1" and writes what it read back out, indented, beside them (test0out.json,
/// test1out.json); every frame it times testIteration reads of both texts, by the deserializer or by
/// the general library (useJsonNet), and logs "{milliseconds} {True|False}"; when destroyed it logs
/// the deserializer's construction counts. It catches nothing: failures reach the engine's log.
class JsonTest : public engine::Script {
public:
    /// Reads of each text per frame.
    std::int32_t testIteration = 1;
    /// Time the general library (nlohmann/json) instead of the deserializer.
    bool useJsonNet = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::Describer<JsonTest>& d) {
        d.Field("testIteration", &JsonTest::testIteration).Field("useJsonNet", &JsonTest::useJsonNet);
    }

    /// A scene root "JsonTest" holding the component, until scenes can place it.
    static JsonTest& CreateInScene(engine::Engine& engine, std::int32_t testIteration, bool useJsonNet);

private:
    std::string json0_;
    std::string json1_;
    std::unique_ptr<Deserializer> deserializer_;
};

/// Registers the module's component types (JsonTest) with engine::ComponentRegistry::Global().
void RegisterJsonTypes();

}  // namespace Brisko::Json
