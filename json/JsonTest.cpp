/*
 * Runs the deserializer inside a scene and measures it. Start makes one deserializer, loads both
 * texts into members and writes out what it read; Update then reads the same kept texts again
 * under a clock. Since that deserializer is shared, its type cache is already filled when timing
 * begins, and the counts logged at destruction include Start's two reads. Update's deserializer
 * branch relies on Start having run.
 */
#include "json/JsonTest.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string_view>

#include "json/Test0Root.h"
#include "json/Test1Root.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DateTime.h"
#include "platform/core/Engine.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/reflection/ReflectedJson.h"

namespace Brisko::Json {
namespace {

constexpr const char* kOutputFolder = "Assets/Brisko/Json/Resources/Brisko/JsonTest";

// The text resource at path, read from this module's Resources folder.
std::string LoadTextResource(std::string_view path) {
    try {
        // A fresh view of the project's assets: tests move the project root between runs.
        return engine::Resources().LoadText(path);
    } catch (const engine::AssetError& e) {
        // Rethrown to add the path; exceptions of other types pass through unchanged.
        throw std::runtime_error("JsonTest: cannot read text resource \"" + std::string(path) + "\" (" + e.what() +
                                 ")");
    }
}

void WriteText(const std::string& name, const std::string& text) {
    const auto file = engine::Application::ProjectRoot() / kOutputFolder / name;
    const auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    // Write reports failure by its return value, so it is turned into an exception that ends
    // Start.
    if (auto error = engine::AtomicFile::Write(file, bytes)) throw std::runtime_error("JsonTest: " + error->message);
}

}  // namespace

void JsonTest::Start() {
    deserializer_ = std::make_unique<Deserializer>(std::nullopt, 4);
    json0_ = LoadTextResource("Brisko/JsonTest/test0");
    json1_ = LoadTextResource("Brisko/JsonTest/test1");
    const auto test0 = deserializer_->Deserialize<Test0Root>(json0_);
    // Written before the second text is read, so a failure there still leaves this output.
    WriteText("test0out.json", engine::ToJson(*test0).dump(2));
    const auto test1 = deserializer_->Deserialize<Test1Root>(json1_);
    engine::Log::Info(test1->StringEncoded());
    WriteText("test1out.json", engine::ToJson(*test1).dump(2));
}

void JsonTest::Update() {
    const engine::DateTime t0 = engine::DateTime::Now();
    // Zero or a negative count reads nothing, yet a line is still logged.
    for (std::int32_t i = 0; i < testIteration; ++i) {
        if (useJsonNet) {
            // This branch builds a tree first and then the object, and both steps are timed.
            engine::FromJson<Test0Root>(nlohmann::json::parse(json0_));
            engine::FromJson<Test1Root>(nlohmann::json::parse(json1_));
        } else {
            deserializer_->Deserialize<Test0Root>(json0_);
            deserializer_->Deserialize<Test1Root>(json1_);
        }
    }
    // The total for the frame, not per read: testIteration 10 covers 20 reads.
    const double milliseconds = std::chrono::duration<double, std::milli>(engine::DateTime::Now() - t0).count();
    engine::Log::Info(engine::FloatText::Format(milliseconds) + (useJsonNet ? " True" : " False"));
}

void JsonTest::OnDestroy() {
    // Null when destroyed before Start made it.
    if (deserializer_) engine::Log::Info(deserializer_->DumpConstructorCount());
}

JsonTest& JsonTest::CreateInScene(engine::Engine& engine, std::int32_t testIteration, bool useJsonNet) {
    auto* test = engine.CreateGameObject("JsonTest")->AddComponent<JsonTest>();
    // Start reads neither field, so setting them after the component is added is early enough for
    // Update.
    test->testIteration = testIteration;
    test->useJsonNet = useJsonNet;
    return *test;
}

void RegisterJsonTypes() { engine::ComponentRegistry::Global().Register<JsonTest>("JsonTest"); }

}  // namespace Brisko::Json
