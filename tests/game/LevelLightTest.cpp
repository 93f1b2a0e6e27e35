/*
 * Checks which light is on once a level has loaded, by starting the Main scene with an edited
 * level that carries a Light and with the levels as they are. The edit is made in the level's JSON
 * before the scene starts, so the light goes through the normal loading.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "tests/game/EditedLevelFixture.h"

namespace {

using LevelLightTest = EditedLevelFixture;

engine::Light& SceneLight(engine::Engine& engine) {
    engine::GameObject* root = engine.FindRoot("Light");
    EXPECT_NE(root, nullptr);
    return *root->GetComponent<engine::Light>();
}

// A level that brings its own sun (a designer's choice in Blender) is lit by it alone; one that does
// not keeps the scene's light.
TEST_F(LevelLightTest, ALevelWithItsOwnLightTurnsTheScenesOff) {
    engine::Resources& levels = LevelsWith([](nlohmann::json& level) {
        nlohmann::json& nodes = level["nodes"];
        nodes.push_back({{"name", "Sun"}, {"extras", {{"components", {{{"type", "Light"}, {"intensity", 1.5}}}}}}});
        // Taken only after the push_back above, which may move the array's elements and leave an
        // earlier reference dangling.
        nlohmann::json& root = nodes[level["scenes"][0]["nodes"][0].get<std::size_t>()];
        // The new node is the last one, so its index is size minus 1. Being a child of the scene's
        // root makes it part of the level.
        root["children"].push_back(nodes.size() - 1);
    });
    StartScene(&levels);
    ASSERT_FALSE(main_->ContentError().has_value()) << *main_->ContentError();
    const engine::Light* own = CurrentLevel().GetGameObject().GetComponentInChildren<engine::Light>();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsActiveAndEnabled());
    EXPECT_FALSE(SceneLight(engine_).Enabled());
}

TEST_F(LevelLightTest, ALevelWithoutALightKeepsTheScenes) {
    StartScene();
    ASSERT_NE(main_->CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel().GetGameObject().GetComponentInChildren<engine::Light>(), nullptr);
    EXPECT_TRUE(SceneLight(engine_).IsActiveAndEnabled());
}

}  // namespace
