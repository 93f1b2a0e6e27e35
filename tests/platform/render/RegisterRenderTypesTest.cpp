/*
 * Checks that JSON sets the fields of render components through the types in the global registry.
 * A type is looked up by name, adds its component to an object and then configures it, with a
 * context that resolves materials and meshes. One test reads the values back through getters; the
 * other feeds wrong values and looks for the expected text in the error. No frame is stepped, so
 * values are seen just as configuring left them.
 */
#include "platform/render/RegisterRenderTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldContext.h"
#include "platform/core/Mesh.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"

namespace engine::test {
namespace {

/// Hands out one fixed material and mesh, as the loader would for {"material": ...} / {"mesh": ...}.
class FixedContext final : public FieldContext {
public:
    // Keeps only a reference, so the object must outlive the context.
    explicit FixedContext(GameObject& self) : self_(self) {}
    GameObject& Self() override { return self_; }
    GameObject* FindNode(GameObject& from, std::string_view path) override { return from.Find(path); }
    std::shared_ptr<Prefab> LoadPrefab(std::string_view) override { return nullptr; }
    std::shared_ptr<Material> FindMaterial(const nlohmann::json&) override { return material; }
    std::shared_ptr<Mesh> FindMesh(const nlohmann::json&) override { return mesh; }
    // Runs the work at once rather than later, so anything a configure step defers is done by the
    // time it returns.
    void Defer(std::function<void()> work) override { work(); }

    // Public so that a test can compare a component's pointer with the very instance handed out.
    std::shared_ptr<Material> material = std::make_shared<Material>();
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

private:
    GameObject& self_;
};

// Finds the type, adds its component to the object, then configures the component while it is
// already attached. C must be the class that the named type adds, because the cast is checked at
// run time and its result is dereferenced.
template <class C>
C* AddConfigured(GameObject& object, FieldContext& ctx, const char* type, const char* json) {
    const ComponentType* t = ComponentRegistry::Global().Find(type);
    EXPECT_NE(t, nullptr) << type;
    auto* c = dynamic_cast<C*>(t->add(object));
    t->Configure(*c, nlohmann::json::parse(json), ctx);
    return c;
}

TEST(RegisterRenderTypesTest, EditorSetFieldsConfigureTheComponents) {
    RegisterRenderTypes();
    // The registry is global and the other test registers too, so a repeated call must raise no
    // error and leave lookups working.
    RegisterRenderTypes();
    Engine engine;
    GameObject* go = engine.CreateGameObject("Thing");
    FixedContext ctx(*go);

    // The JSON also carries a "type" key, which configuring must accept beside the real fields.
    // The two numbers under renderTexture are the width and height of the target, 256 x 128.
    auto* camera = AddConfigured<Camera>(*go, ctx, "Camera", R"({"type": "Camera", "enabled": false,
        "orthographic": true, "orthographicSize": 7.5, "fieldOfView": 40, "nearClipPlane": 1, "farClipPlane": 50,
        "clearFlags": "Depth", "backgroundColor": [0, 0, 0], "cullingMask": 4, "depth": -1,
        "targetTexture": {"renderTexture": [256, 128]}})");
    EXPECT_FALSE(camera->Enabled());
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 7.5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 1.0f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 50.0f);
    EXPECT_EQ(camera->ClearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(camera->BackgroundColor(), ColorF::Black());
    EXPECT_EQ(camera->CullingMask(), 4u);
    EXPECT_FLOAT_EQ(camera->Depth(), -1.0f);
    ASSERT_NE(camera->TargetTexture(), nullptr);
    EXPECT_EQ(camera->TargetTexture()->Width(), 256);
    EXPECT_EQ(camera->TargetTexture()->Height(), 128);

    auto* filter = AddConfigured<MeshFilter>(*go, ctx, "MeshFilter", R"({"mesh": {"mesh": 0}})");
    // Compared by pointer: the component shares the context's mesh instead of holding a copy.
    EXPECT_EQ(filter->SharedMesh(), ctx.mesh);
    auto* renderer = AddConfigured<MeshRenderer>(*go, ctx, "MeshRenderer", R"({"material": {"material": 0}})");
    EXPECT_EQ(renderer->SharedMaterial(), ctx.material);

    auto* particles = AddConfigured<ParticleSystem>(*go, ctx, "ParticleSystem", R"({"playOnAwake": false,
        "looping": false, "duration": 2, "startColor": [1, 0, 0, 0.5], "startLifetime": 3, "startSpeed": 4,
        "startSize": 0.5, "gravityModifier": 1, "emissionRate": 30, "maxParticles": 9, "shapeAngle": 10,
        "randomSeed": 5, "material": {"material": 0}})");
    EXPECT_FALSE(particles->PlayOnAwake());
    EXPECT_FALSE(particles->Looping());
    EXPECT_FLOAT_EQ(particles->Duration(), 2.0f);
    EXPECT_EQ(particles->StartColor(), (ColorF{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(particles->StartLifetime(), 3.0f);
    EXPECT_FLOAT_EQ(particles->StartSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(particles->StartSize(), 0.5f);
    EXPECT_FLOAT_EQ(particles->GravityModifier(), 1.0f);
    EXPECT_FLOAT_EQ(particles->EmissionRate(), 30.0f);
    EXPECT_EQ(particles->MaxParticles(), 9);
    EXPECT_FLOAT_EQ(particles->ShapeAngle(), 10.0f);
    EXPECT_EQ(particles->GetMaterial(), ctx.material);

    auto* animator = AddConfigured<Animator>(*go, ctx, "Animator", R"({"enabled": false, "speed": 0.5})");
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FLOAT_EQ(animator->Speed(), 0.5f);

    auto* light = AddConfigured<Light>(*go, ctx, "Light", R"({"enabled": false, "color": [1, 0.9, 0.8],
        "intensity": 1.5, "ambientColor": [0.2, 0.3, 0.4, 1]})");
    EXPECT_FALSE(light->Enabled());
    // The colour was given as three numbers, so alpha comes out as 1; ambientColor states all
    // four.
    EXPECT_EQ(light->Color(), (ColorF{1, 0.9f, 0.8f, 1}));
    EXPECT_FLOAT_EQ(light->Intensity(), 1.5f);
    EXPECT_EQ(light->AmbientColor(), (ColorF{0.2f, 0.3f, 0.4f, 1}));
}

TEST(RegisterRenderTypesTest, BadValuesNameTheField) {
    RegisterRenderTypes();
    Engine engine;
    GameObject* go = engine.CreateGameObject("Thing");
    FixedContext ctx(*go);
    const ComponentType* type = ComponentRegistry::Global().Find("Camera");
    Component* camera = type->add(*go);
    struct Case {
        const char* json;
        const char* part;
    };
    // The second string need only be a piece of the message. The enum case expects the bad value
    // and the accepted names, the size [0, 10] the rule it breaks, and the last two just the
    // field's name.
    const Case cases[] = {
        {R"({"clearFlags": "Skybox"})", "unknown value 'Skybox' (one of: SolidColor, Depth, Nothing)"},
        {R"({"targetTexture": {"renderTexture": [0, 10]}})", "positive width and height"},
        {R"({"targetTexture": {"renderTexture": [10]}})", "targetTexture"},
        {R"({"fieldOfView": "wide"})", "fieldOfView"},
    };
    for (const Case& c : cases) {
        try {
            type->Configure(*camera, nlohmann::json::parse(c.json), ctx);
            // Reached only when configuring did not throw. The failure is non-fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace engine::test
