/*
 * Runs a scene with camera, mesh and particles where no graphics context exists: simulation goes
 * on, drawing is skipped, and reading pixels back throws. It depends on nothing in the process
 * having created a context before, which the first assertion checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace engine::test {
namespace {

TEST(NoContextTest, TheSceneRunsAndNothingDraws) {
    ASSERT_FALSE(GraphicsContext::Exists());
    Engine engine;
    RenderSystem& renderer = engine.Module<RenderSystem>();
    // The render texture is made and attached without a context, so neither step may need one.
    engine.CreateGameObject("Camera")->AddComponent<Camera>()->SetTargetTexture(std::make_shared<RenderTexture>(8, 8));
    GameObject* quad = engine.CreateGameObject("Quad");
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    mesh->SetTriangles({0, 1, 2});
    quad->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
    auto* sparks = engine.CreateGameObject("Sparks")->AddComponent<ParticleSystem>();

    engine.StepSeconds(0.5f, 0.02f);
    EXPECT_EQ(renderer.DrawCallCount(), 0);
    EXPECT_GT(sparks->ParticleCount(), 0u) << "particles simulate without GL";
    Texture2D image(8, 8);
    // The rectangle fits the texture, so the expected error comes from the missing context and not
    // from a range check.
    EXPECT_THROW(image.ReadPixels(Rect(0, 0, 8, 8), 0, 0), std::runtime_error);
    EXPECT_THROW(renderer.CaptureScreen(), std::runtime_error);
}

}  // namespace
}  // namespace engine::test
