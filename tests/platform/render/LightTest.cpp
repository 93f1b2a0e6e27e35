/*
 * Measures the light reaching a white floor by reading the centre pixel after one frame. The
 * fixture gives the renderer fallback settings of blue light with a faint red and green ambient, a
 * mix no light component in these tests uses, so the colour tells which source was used. The tests
 * change lights, their state or their place in the tree, then draw again and compare.
 */
#include "platform/render/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/platform/render/RenderFixture.h"

namespace engine::test {
namespace {

// A white "Lit" plane facing up, seen from above, so the centre pixel is the light it gets.
class LightTest : public RenderFixture {
protected:
    LightTest() {
        AddTopCamera(5, ColorF::Black());
        AddMeshObject("Floor", QuadXz(0, 0, 8, 8), Unlit(ColorF::White(), "Lit"));
        // Shining straight down, these settings give the floor (0.1, 0.1, 1).
        LightingSettings fallback;
        fallback.direction = Vec3::Down();
        fallback.color = {0, 0, 1, 1};
        fallback.ambient = {0.1f, 0.1f, 0, 1};
        driver_.Renderer().SetLighting(fallback);
    }

    /// +z theta degrees away from straight down, towards +x.
    static Quat Tilted(float theta) {
        const float rad = theta * 3.14159265f / 180.0f;
        // Forward serves as the up hint because at 0 degrees the light points along the world's
        // vertical, where Vec3::Up would be parallel to it and define no roll.
        return Quat::LookRotation({std::sin(rad), -std::cos(rad), 0}, Vec3::Forward());
    }

    /// A light shining straight down.
    Light* AddLight(const std::string& name, ColorF color, float intensity, ColorF ambient,
                    GameObject* parent = nullptr) {
        GameObject* go = engine_.CreateGameObject(name, parent);
        go->GetTransform().SetRotation(Tilted(0));
        auto* light = go->AddComponent<Light>();
        light->SetColor(color);
        light->SetIntensity(intensity);
        light->SetAmbientColor(ambient);
        return light;
    }

    // Draws a new frame on each call, so changes made just before it are included in the result.
    Rgba8 Centre() {
        driver_.Step();
        return Screen()->GetPixel(kWidth / 2, kHeight / 2);
    }

    // Allows one step of 255 per channel for rounding and leaves alpha out.
    static void ExpectNear(Rgba8 got, ColorF want) {
        const Rgba8 w = Rgba8::FromColor(want);
        EXPECT_LE(std::abs(got.r - w.r), 1) << int(got.r) << " vs " << int(w.r);
        EXPECT_LE(std::abs(got.g - w.g), 1) << int(got.g) << " vs " << int(w.g);
        EXPECT_LE(std::abs(got.b - w.b), 1) << int(got.b) << " vs " << int(w.b);
    }
};

TEST_F(LightTest, SurfaceGetsColourTimesIntensityTimesLambertPlusAmbient) {
    const ColorF color{0.25f, 0.5f, 0.125f, 1}, ambient{0.2f, 0.1f, 0.3f, 1};
    Light* light = AddLight("Sun", color, 1.2f, ambient);
    struct Case {
        float theta;
        float lambert;
    };
    // Straight down, 60 degrees off, and from below the plane (ambient only).
    for (const Case c : {Case{0, 1}, Case{60, 0.5f}, Case{120, 0}}) {
        SCOPED_TRACE(c.theta);
        light->GetTransform().SetRotation(Tilted(c.theta));
        ExpectNear(Centre(), ambient + color * (1.2f * c.lambert));
    }
}

TEST_F(LightTest, WithoutAnActiveEnabledLightTheRendererSettingsLight) {
    Light* light = AddLight("Sun", {1, 0, 0, 1}, 1, {0, 0.2f, 0, 1});
    ExpectNear(Centre(), {1, 0.2f, 0, 1});
    // The fallback replaces colour and ambient together: the light's green ambient of 0.2 must not
    // survive.
    light->SetEnabled(false);
    ExpectNear(Centre(), {0.1f, 0.1f, 1, 1});
    light->SetEnabled(true);
    light->GetGameObject().SetActive(false);
    ExpectNear(Centre(), {0.1f, 0.1f, 1, 1});
    light->GetGameObject().SetActive(true);
    ExpectNear(Centre(), {1, 0.2f, 0, 1});
}

TEST_F(LightTest, OfSeveralLightsTheFirstInSceneOrderWins) {
    // A's child comes before root B in the walk.
    GameObject* a = engine_.CreateGameObject("A");
    Light* red = AddLight("Red", {1, 0, 0, 1}, 1, ColorF::Black(), a);
    AddLight("Green", {0, 1, 0, 1}, 1, ColorF::Black());
    // Light is not summed, or the floor would be yellow.
    ExpectNear(Centre(), {1, 0, 0, 1});
    red->SetEnabled(false);
    ExpectNear(Centre(), {0, 1, 0, 1});
}

TEST_F(LightTest, SceneOrderDecidesHoweverTheLightsCameAndWent) {
    GameObject* a = engine_.CreateGameObject("A");
    Light* red = AddLight("Red", {1, 0, 0, 1}, 1, ColorF::Black(), a);
    Light* green = AddLight("Green", {0, 1, 0, 1}, 1, ColorF::Black());
    red->SetEnabled(false);
    ExpectNear(Centre(), {0, 1, 0, 1});
    {
        SCOPED_TRACE("enabled last, first in the tree");
        red->SetEnabled(true);
        ExpectNear(Centre(), {1, 0, 0, 1});
    }
    {
        SCOPED_TRACE("moved below the other, and switched off and on there");
        // A parent is visited before its children, so Green now comes ahead of Red.
        a->SetParent(&green->GetGameObject());
        ExpectNear(Centre(), {0, 1, 0, 1});
        a->SetActive(false);
        a->SetActive(true);
        ExpectNear(Centre(), {0, 1, 0, 1});
    }
    {
        SCOPED_TRACE("a tree waiting to be destroyed lights nothing in its last frame");
        // Red hangs below Green since the move, so this takes both lights out and the very next
        // frame falls back to the settings.
        engine::Destroy(&green->GetGameObject());
        ExpectNear(Centre(), {0.1f, 0.1f, 1, 1});
    }
}

}  // namespace
}  // namespace engine::test
