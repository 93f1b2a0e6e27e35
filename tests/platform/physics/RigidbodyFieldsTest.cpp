/*
 * Checks the two ways a refused mass is reported. Loaded from JSON, it raises a FieldError and
 * logs nothing; set from code, it logs one error and throws nothing. Either way the body keeps its
 * previous mass.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/ui/SceneFieldContext.h"

namespace engine::test {
namespace {

TEST(RigidbodyFieldsTest, AMassTheSetterRefusesFailsItsFieldAndCodeCallersKeepTheErrorLine) {
    RegisterPhysicsTypes();
    Engine engine;
    GameObject* go = engine.CreateGameObject("Body");
    const ComponentType* type = ComponentRegistry::Global().Find("Rigidbody");
    ASSERT_NE(type, nullptr);
    auto* body = dynamic_cast<Rigidbody*>(type->add(*go));
    ASSERT_NE(body, nullptr);
    SceneFieldContext ctx(*go);
    LogCapture log;
    try {
        // The drag beside it is valid, so the error has to single out the mass.
        type->Configure(*body, nlohmann::json::parse(R"({"drag": 0.5, "mass": -1})"), ctx);
        ADD_FAILURE() << "a negative mass was taken";
    } catch (const FieldError& e) {
        EXPECT_EQ(std::string(e.what()), "field 'mass': the mass must be positive and finite, got -1");
    }
    // The exception already carries the message, and a log line as well would report the same
    // mistake twice.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(body->Mass(), 1.0f);

    // Zero is refused like a negative mass, since the mass must be strictly positive.
    body->SetMass(0.0f);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Rigidbody::SetMass on 'Body': the mass must be positive and finite; ignored"});
    EXPECT_EQ(body->Mass(), 1.0f);
}

}  // namespace
}  // namespace engine::test
