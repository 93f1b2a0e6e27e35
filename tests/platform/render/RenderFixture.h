#pragma once

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace engine::test {

/// An engine on the real headless GL context with a small screen (64 x 48 unless a test asks for
/// another); GL failures fail the test.
class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    explicit RenderFixture(int width = kWidth, int height = kHeight)
        : driver_(engine_, HeadlessDriverSettings{width, height, 1.0f / 60.0f}) {}
    /// Every test leaves the context without a pending GL error.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    /// A w x h quad in the x-z plane centred on (cx, cz), facing up (+y).
    static std::shared_ptr<Mesh> QuadXz(float cx, float cz, float w, float h, std::vector<Rgba8> colors = {}) {
        auto mesh = std::make_shared<Mesh>();
        const float x0 = cx - w / 2, x1 = cx + w / 2, z0 = cz - h / 2, z1 = cz + h / 2;
        mesh->SetVertices({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        mesh->RecalculateBounds();
        return mesh;
    }

    static std::shared_ptr<Material> Unlit(ColorF color, std::string shader = "UnlitColor",
                                           BlendMode blend = BlendMode::Opaque) {
        MaterialSettings s;
        s.shader = std::move(shader);
        s.baseColor = color;
        s.blendMode = blend;
        return std::make_shared<Material>(s);
    }

    MeshRenderer* AddMeshObject(const std::string& name, std::shared_ptr<Mesh> mesh,
                                std::shared_ptr<Material> material) {
        GameObject* go = engine_.CreateGameObject(name);
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    /// An orthographic camera 10 above the origin looking down, world +z up in its image.
    Camera* AddTopCamera(float size, ColorF background, std::shared_ptr<RenderTexture> target = nullptr) {
        CameraSettings s;
        s.orthographic = true;
        s.orthographicSize = size;
        s.backgroundColor = background;
        s.targetTexture = std::move(target);
        s.nearClipPlane = 0.1f;
        s.farClipPlane = 100.0f;
        GameObject* go = engine_.CreateGameObject("TopCamera");
        go->GetTransform().SetPosition({0, 10, 0});
        go->GetTransform().SetRotation(Quat::LookRotation(Vec3::Down(), Vec3::Forward()));
        return go->AddComponent<Camera>(s);
    }

    std::shared_ptr<Texture2D> Screen() { return driver_.CaptureScreen(); }

    Engine engine_;
    HeadlessDriver driver_;
};

}  // namespace engine::test
