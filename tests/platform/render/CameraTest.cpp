/*
 * Checks the mapping between screen points and world rays, then how cameras choose their aspect
 * and share the screen. Perspective rays are compared with directions computed by trigonometry and
 * with pixels actually drawn, so the camera's maths and the renderer's projection must agree.
 * Screen points are in pixels with y growing upwards, and their z carries depth along the camera's
 * forward axis.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Mathf.h"
#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

using CameraTest = RenderFixture;

// Removes from the offset its part along the ray and measures what is left. The direction must
// have unit length. For a ray from the origin along z and the point (3, 0, 5), the part along it
// is 5 and the distance 3. Points behind the origin are measured against the extended line.
float DistanceToRay(const Ray& ray, const Vec3& p) {
    const Vec3 d = p - ray.origin;
    return (d - ray.direction * Vec3::Dot(d, ray.direction)).Length();
}

Camera* AddPerspective(Engine& engine, const Vec3& position, const Quat& rotation) {
    CameraSettings s;
    s.fieldOfView = 60.0f;
    s.nearClipPlane = 0.3f;
    s.backgroundColor = ColorF::Black();
    GameObject* go = engine.CreateGameObject("Camera");
    go->GetTransform().SetPositionAndRotation(position, rotation);
    return go->AddComponent<Camera>(s);
}

TEST_F(CameraTest, PerspectiveScreenPointToRayDirections) {
    Camera* camera = AddPerspective(engine_, {0, 0, -10}, Quat::Identity());
    // The 60 degree field of view is vertical, so the top edge lies 30 degrees off the axis; the
    // side edges follow by multiplying the tangent by the aspect.
    const float tanHalf = std::tan(30.0f * Mathf::kDeg2Rad);
    const float aspect = static_cast<float>(kWidth) / kHeight;
    struct Case {
        float px, py;
        Vec3 direction;
    };
    const Case cases[] = {
        {kWidth / 2.0f, kHeight / 2.0f, {0, 0, 1}},
        {kWidth / 2.0f, kHeight, Vec3(0, tanHalf, 1).Normalized()},
        {kWidth / 2.0f, 0, Vec3(0, -tanHalf, 1).Normalized()},
        {kWidth, kHeight / 2.0f, Vec3(tanHalf * aspect, 0, 1).Normalized()},
        {0, 0, Vec3(-tanHalf * aspect, -tanHalf, 1).Normalized()},
    };
    for (const Case& c : cases) {
        // The origin's z is the same for the corner as for the centre, since rays start on a flat
        // plane and not at a fixed distance from the eye.
        const Ray ray = camera->ScreenPointToRay({c.px, c.py, 0});
        EXPECT_NEAR(ray.direction.x, c.direction.x, 1e-4f) << c.px << "," << c.py;
        EXPECT_NEAR(ray.direction.y, c.direction.y, 1e-4f) << c.px << "," << c.py;
        EXPECT_NEAR(ray.direction.z, c.direction.z, 1e-4f) << c.px << "," << c.py;
        // The ray starts on the near plane.
        EXPECT_NEAR(ray.origin.z, -10.0f + 0.3f, 1e-3f);
    }
}

TEST_F(CameraTest, RayThroughTheDrawnPixelsOfAPointPassesThroughIt) {
    // A turned camera; a small red marker at a known world point; the ray through the centroid of
    // the red pixels that GL drew must pass through that point.
    const Vec3 eye{3, 4, -6};
    const Vec3 point{1.5f, 0.0f, 1.0f};
    // The camera looks at (0, 0, 2) and not at the marker, so the marker is off centre and a
    // swapped or mirrored axis would show.
    Camera* camera = AddPerspective(engine_, eye, Quat::LookRotation(Vec3{0, 0, 2} - eye, Vec3::Up()));
    AddMeshObject("Marker", QuadXz(point.x, point.z, 0.3f, 0.3f), Unlit({1, 0, 0, 1}));
    driver_.Step();
    auto screen = Screen();
    float sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (screen->GetPixel(x, y).r == 255) {
                // Pixel 10 covers 10 to 11, so its centre is 10.5; without the half the centroid
                // would be off by half a pixel on both axes.
                sx += x + 0.5f;
                sy += y + 0.5f;
                ++count;
            }
    // Must stop the test here, because the centroid divides by the count.
    ASSERT_GT(count, 0) << "the marker is not on screen";
    const Ray ray = camera->ScreenPointToRay({sx / count, sy / count, 0});
    // Within half a pixel's footprint at the point's depth.
    const float depth = Vec3::Dot(point - eye, camera->GetTransform().Forward());
    // The view is 2 * depth * tan(30 degrees) high at that depth, shared among the rows. Here the
    // depth is about 8.11, which gives roughly 0.195 units per pixel on 48 rows.
    const float pixelFootprint = depth * 2.0f * std::tan(30.0f * Mathf::kDeg2Rad) / kHeight;
    EXPECT_LT(DistanceToRay(ray, point), 0.5f * pixelFootprint);
    // And the other way round.
    const Vec3 projected = camera->WorldToScreenPoint(point);
    EXPECT_NEAR(projected.x, sx / count, 0.6f);
    EXPECT_NEAR(projected.y, sy / count, 0.6f);
    // Depth is measured along the forward axis: about 8.11 here, where the straight distance from
    // the eye is about 8.20.
    EXPECT_NEAR(projected.z, depth, 1e-4f);
    const Vec3 back = camera->ScreenToWorldPoint(projected);
    EXPECT_NEAR((back - point).Length(), 0.0f, 1e-3f);
}

TEST_F(CameraTest, OrthographicRayIsForwardFromThePixel) {
    Camera* camera = AddTopCamera(5, ColorF::Black());
    const Ray ray = camera->ScreenPointToRay({kWidth * 0.75f, kHeight * 0.25f, 0});
    // Size 5 is half the view's height. Three quarters across is half of the right half, and a
    // quarter up is half of the lower half, hence z -2.5.
    const float halfWidth = 5.0f * kWidth / kHeight;
    EXPECT_NEAR(ray.origin.x, halfWidth * 0.5f, 1e-4f);
    EXPECT_NEAR(ray.origin.z, -2.5f, 1e-4f);
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-6f);
}

TEST_F(CameraTest, AspectFollowsTheTargetUnlessSet) {
    Camera* camera = AddTopCamera(5, ColorF::Black(), std::make_shared<RenderTexture>(30, 10));
    EXPECT_FLOAT_EQ(camera->Aspect(), 3.0f);
    camera->SetTargetTexture(nullptr);
    EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(kWidth) / kHeight);
    // A set aspect overrides the target's until ResetAspect is called.
    camera->SetAspect(0.5f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 0.5f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->Aspect(), static_cast<float>(kWidth) / kHeight);
}

TEST_F(CameraTest, ScreenCamerasDrawInDepthOrderAfterTargetCameras) {
    // Added first but deeper: it draws last and only clears depth, so its quad lands on the blue
    // background of the shallower camera.
    Camera* overlayCamera = AddTopCamera(5, ColorF{1, 0, 0, 1});
    overlayCamera->SetDepth(1);
    overlayCamera->SetClearFlags(CameraClearFlags::Depth);
    overlayCamera->SetCullingMask(1u << 3);
    // The masks are disjoint: this camera skips the quad on layer 3, so green at the centre can
    // only come from the deeper camera.
    AddTopCamera(5, ColorF{0, 0, 1, 1})->SetCullingMask(1u << 0);
    MeshRenderer* quad = AddMeshObject("OnLayer3", QuadXz(0, 0, 2, 2), Unlit({0, 1, 0, 1}));
    quad->GetGameObject().SetLayer(3);
    driver_.Step();
    auto screen = Screen();
    EXPECT_EQ(screen->GetPixel(kWidth / 2, kHeight / 2), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(screen->GetPixel(1, 1), Rgba8(0, 0, 255, 255));
}

}  // namespace
}  // namespace engine::test
