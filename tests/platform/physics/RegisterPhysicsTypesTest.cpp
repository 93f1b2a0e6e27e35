/*
 * Builds physics components from JSON the way a level loader would and checks the values that
 * arrive. Add looks up the type in the global registry, attaches a component to an object and
 * configures it, with TreeContext answering requests for nodes and meshes. References to other
 * nodes count as settled only after RunDeferred, so tests call it before checking or simulating a
 * joint. Malformed values must raise a FieldError that tells which field is wrong.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldContext.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/platform/physics/TestMeshes.h"

namespace engine::test {
namespace {

/// Resolves node paths below the root and hands out one mesh, running deferred work on request,
/// as the loader does once the tree exists.
class TreeContext final : public FieldContext {
public:
    // The root doubles as the current object until SetSelf names another. It is held by reference
    // and must outlive the context.
    explicit TreeContext(GameObject& root) : root_(root), self_(&root) {}
    void SetSelf(GameObject& self) { self_ = &self; }
    GameObject& Self() override { return *self_; }
    // The object passed in is ignored: paths start at the root, so "Pelvis" finds a sibling of the
    // limb that asks for it.
    GameObject* FindNode(GameObject&, std::string_view path) override { return root_.Find(path); }
    std::shared_ptr<Prefab> LoadPrefab(std::string_view) override { return nullptr; }
    std::shared_ptr<Material> FindMaterial(const nlohmann::json&) override { return nullptr; }
    // Any mesh reference gets the same mesh, whatever index the JSON gives, so tests can compare
    // pointers but not the choice of index.
    std::shared_ptr<Mesh> FindMesh(const nlohmann::json&) override { return mesh; }
    void Defer(std::function<void()> work) override { deferred.push_back(std::move(work)); }
    // Runs the queued work in order, then empties the queue so that a second call repeats nothing.
    // The work must not call Defer itself, because that would grow the vector during the loop.
    void RunDeferred() {
        for (auto& work : deferred) work();
        deferred.clear();
    }

    std::shared_ptr<Mesh> mesh = MakeStraightRoad(20.0f);
    std::vector<std::function<void()>> deferred;

private:
    GameObject& root_;
    GameObject* self_;
};

class RegisterPhysicsTypesTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The registry is global and outlives each test, so registration is repeated for every
        // test anyway. Calling it twice in a row checks that explicitly.
        RegisterPhysicsTypes();
        RegisterPhysicsTypes();
    }

    template <class C>
    C* Add(GameObject& object, TreeContext& ctx, const char* json) {
        // One JSON object serves twice: its "type" selects the registry entry, and the whole
        // object is then passed to Configure.
        auto j = nlohmann::json::parse(json);
        const ComponentType* type = ComponentRegistry::Global().Find(j.at("type").get<std::string>());
        // ASSERT_NE cannot be used here, since it returns without a value and this function
        // returns a pointer.
        EXPECT_NE(type, nullptr);
        // Must come before Configure, so that Self() answers with the object being configured and
        // not the one from the previous call.
        ctx.SetSelf(object);
        auto* c = dynamic_cast<C*>(type->add(object));
        type->Configure(*c, j, ctx);
        return c;
    }
};

TEST_F(RegisterPhysicsTypesTest, EditorSetFieldsConfigureTheComponents) {
    GameObject* root = engine_.CreateGameObject("Level");
    TreeContext ctx(*root);
    GameObject* road = engine_.CreateGameObject("Road", root);
    auto* mesh = Add<MeshCollider>(*road, ctx, R"({"type": "MeshCollider", "sharedMesh": {"mesh": 0},
        "material": {"dynamicFriction": 0.1, "staticFriction": 0.2, "bounciness": 0.3,
                     "frictionCombine": "Minimum", "bounceCombine": "Maximum"}})");
    GameObject* pelvis = engine_.CreateGameObject("Pelvis", root);
    pelvis->GetTransform().SetPosition({0, 5, 10});
    auto* pelvisBody = Add<Rigidbody>(*pelvis, ctx, R"({"type": "Rigidbody", "isKinematic": true})");
    GameObject* limb = engine_.CreateGameObject("Limb", root);
    limb->GetTransform().SetPosition({0, 4, 10});
    // freezeRotation covers all three axes and freezeRotationY then releases one, so the general
    // field has to be applied before the one for a single axis.
    auto* body = Add<Rigidbody>(*limb, ctx, R"({"type": "Rigidbody", "mass": 2.5, "drag": 0.5, "angularDrag": 1,
        "useGravity": false, "detectCollisions": false, "freezeRotation": true, "freezeRotationY": false,
        "collisionDetectionMode": "Continuous", "centerOfMass": [0, 0.25, 0]})");
    auto* box = Add<BoxCollider>(*limb, ctx, R"({"type": "BoxCollider", "enabled": false, "isTrigger": true,
        "size": [0.5, 1, 0.5], "center": [0, 0.5, 0]})");
    // The body is named by its node, not by a component, so the joint has to find the Rigidbody on
    // that node.
    auto* joint = Add<CharacterJoint>(*limb, ctx, R"({"type": "CharacterJoint", "connectedBody": {"node": "Pelvis"},
        "anchor": [0, 1, 0], "enableCollision": true, "axis": [0, -1, 0], "swingAxis": [0, 0, 1],
        "lowTwistLimit": -10, "highTwistLimit": 30, "swing1Limit": 25, "swing2Limit": 15})");
    // Everything below relies on this call: before it, the joint's connected body may still be
    // waiting in the queue.
    ctx.RunDeferred();

    // Compares pointers: the collider must share the context's mesh, not hold an equal copy.
    EXPECT_EQ(mesh->SharedMesh(), ctx.mesh);
    ASSERT_NE(mesh->Material(), nullptr);
    EXPECT_FLOAT_EQ(mesh->Material()->dynamicFriction, 0.1f);
    EXPECT_FLOAT_EQ(mesh->Material()->staticFriction, 0.2f);
    EXPECT_FLOAT_EQ(mesh->Material()->bounciness, 0.3f);
    EXPECT_EQ(mesh->Material()->frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(mesh->Material()->bounceCombine, PhysicMaterialCombine::Maximum);

    EXPECT_TRUE(pelvisBody->IsKinematic());
    EXPECT_FLOAT_EQ(body->Mass(), 2.5f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 1.0f);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_FALSE(body->DetectCollisions());
    EXPECT_TRUE(body->FreezeRotationX());
    EXPECT_FALSE(body->FreezeRotationY());
    EXPECT_TRUE(body->FreezeRotationZ());
    EXPECT_EQ(body->GetCollisionDetectionMode(), CollisionDetectionMode::Continuous);
    // The explicit value stands although a box centred at (0, 0.5, 0) was added to the same object
    // afterwards.
    EXPECT_EQ(body->CenterOfMass(), Vec3(0, 0.25f, 0));

    EXPECT_FALSE(box->Enabled());
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(box->Size(), Vec3(0.5f, 1, 0.5f));
    EXPECT_EQ(box->Center(), Vec3(0, 0.5f, 0));

    EXPECT_EQ(joint->ConnectedBody(), pelvisBody);
    EXPECT_EQ(joint->Anchor(), Vec3(0, 1, 0));
    EXPECT_TRUE(joint->EnableCollision());
    EXPECT_EQ(joint->Axis(), Vec3(0, -1, 0));
    EXPECT_EQ(joint->SwingAxis(), Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(joint->LowTwistLimit(), -10.0f);
    EXPECT_FLOAT_EQ(joint->HighTwistLimit(), 30.0f);
    EXPECT_FLOAT_EQ(joint->Swing1Limit(), 25.0f);
    EXPECT_FLOAT_EQ(joint->Swing2Limit(), 15.0f);
}

TEST_F(RegisterPhysicsTypesTest, JointLoadedBeforeItsBodyIsResolvedHoldsIt) {
    GameObject* root = engine_.CreateGameObject("Level");
    TreeContext ctx(*root);
    GameObject* anchor = engine_.CreateGameObject("Anchor", root);
    anchor->GetTransform().SetPosition({0, 5, 0});
    Add<Rigidbody>(*anchor, ctx, R"({"type": "Rigidbody", "isKinematic": true})");
    GameObject* hanging = engine_.CreateGameObject("Hanging", root);
    hanging->GetTransform().SetPosition({0, 3, 0});
    auto* body = Add<Rigidbody>(*hanging, ctx, R"({"type": "Rigidbody"})");
    Add<BoxCollider>(*hanging, ctx, R"({"type": "BoxCollider"})");
    // The partner is given only by name here and is looked up through the context, so the joint
    // may exist for a while without its body.
    Add<FixedJoint>(*hanging, ctx, R"({"type": "FixedJoint", "connectedBody": {"node": "Anchor"}})");
    ctx.RunDeferred();

    Run(0.5f);
    // A dynamic body with gravity would have dropped well below 3 in half a second, so staying
    // there shows the joint holds.
    EXPECT_NEAR(body->Position().y, 3.0f, 0.02f);
    // Tied to the anchor, not to its first place in the world: it follows the anchor up.
    for (int i = 1; i <= 50; ++i) {
        // Fifty steps of 0.02 lift the anchor by 1, from 5 to 6. The body hangs 2 below it and
        // should therefore end at 4.
        anchor->GetTransform().SetPosition({0, 5.0f + 0.02f * static_cast<float>(i), 0});
        engine_.Step(0.02f);
    }
    Run(0.5f);
    EXPECT_NEAR(body->Position().y, 4.0f, 0.05f);
}

TEST_F(RegisterPhysicsTypesTest, BadValuesNameTheField) {
    GameObject* go = engine_.CreateGameObject("Thing");
    TreeContext ctx(*go);
    struct Case {
        const char* type;
        const char* json;
        // A fragment the error text must contain. Where the wording is not at stake it is just the
        // field name.
        const char* part;
    };
    const Case cases[] = {
        {"Rigidbody", R"({"collisionDetectionMode": "Fast"})", "unknown value 'Fast' (one of: Discrete, Continuous)"},
        {"Rigidbody", R"({"mass": "heavy"})", "mass"},
        {"BoxCollider", R"({"size": [1, 2]})", "size"},
        {"BoxCollider", R"({"material": {"frictionCombine": "Sum"}})", "frictionCombine"},
        {"MeshCollider", R"({"sharedMesh": 3})", "sharedMesh"},
        {"CharacterJoint", R"({"connectedBody": "Pelvis"})", "connectedBody"},
    };
    // Each case adds another component to the same object and configures it with one bad value.
    // The type comes from the table, so the JSON holds only the field under test.
    for (const Case& c : cases) {
        const ComponentType* type = ComponentRegistry::Global().Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        Component* component = type->add(*go);
        try {
            type->Configure(*component, nlohmann::json::parse(c.json), ctx);
            // Reached only if Configure accepted the value. It records a failure without leaving
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine::test
