#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldContext.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

namespace engine::test {
namespace {

// Body fields refer to nothing, so the context resolves nothing.
class NoReferences final : public FieldContext {
public:
    explicit NoReferences(GameObject& self) : self_(self) {}
    GameObject& Self() override { return self_; }
    GameObject* FindNode(GameObject&, std::string_view) override { return nullptr; }
    std::shared_ptr<Prefab> LoadPrefab(std::string_view) override { return nullptr; }
    std::shared_ptr<Material> FindMaterial(const nlohmann::json&) override { return nullptr; }
    std::shared_ptr<Mesh> FindMesh(const nlohmann::json&) override { return nullptr; }
    void Defer(std::function<void()> work) override { work(); }

private:
    GameObject& self_;
};

TEST(RigidbodyFieldsTest, AMassTheSetterRefusesFailsItsFieldAndCodeCallersKeepTheErrorLine) {
    RegisterPhysicsTypes();
    Engine engine;
    GameObject* go = engine.CreateGameObject("Body");
    const ComponentType* type = ComponentRegistry::Global().Find("Rigidbody");
    ASSERT_NE(type, nullptr);
    auto* body = dynamic_cast<Rigidbody*>(type->add(*go));
    ASSERT_NE(body, nullptr);
    NoReferences ctx(*go);
    LogCapture log;
    try {
        type->Configure(*body, nlohmann::json::parse(R"({"drag": 0.5, "mass": -1})"), ctx);
        ADD_FAILURE() << "a negative mass was taken";
    } catch (const FieldError& e) {
        EXPECT_EQ(std::string(e.what()), "field 'mass': the mass must be positive and finite, got -1");
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(body->Mass(), 1.0f);

    body->SetMass(0.0f);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Rigidbody::SetMass on 'Body': the mass must be positive and finite; ignored"});
    EXPECT_EQ(body->Mass(), 1.0f);
}

}  // namespace
}  // namespace engine::test
