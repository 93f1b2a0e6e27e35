/*
 * Removes one serialized reference from glTF JSON held in memory and checks what the game makes of
 * the gap. A required field missing from the main scene makes instantiation throw, one missing
 * from a level becomes the driver's content error, and an optional one leaves the level playing.
 * The level tests pass an edit callback to LevelsWith, then hand the resulting Resources to
 * StartScene, so the edit has to be in place before the scene starts.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "game/CrayonItem.h"
#include "platform/assets/AssetError.h"
#include "platform/core/LogCapture.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/EditedLevelFixture.h"

namespace {

using nlohmann::json;

using MissingReferenceTest = EditedLevelFixture;

// The scene's own wiring: it never starts, and the app reports the message as its one error line.
TEST_F(MissingReferenceTest, TheMainSceneWithoutAReferenceItNeedsIsNotBuilt) {
    json scene = ReadJson(Shipped("Scenes/Main.gltf"));
    const std::vector<Site> main = ComponentsOf(scene, "Main");
    ASSERT_EQ(main.size(), 1u);
    // erase returns the number of keys removed, so 1 proves the scene had the reference before the
    // edit.
    ASSERT_EQ(main[0].component->erase("mainCamera"), 1u);
    auto prefab = engine::Resources::Default().ParsePrefab(scene.dump(), Shipped("Scenes/Main.gltf"));
    // If nothing is thrown this text stays, and the comparison below fails with it.
    std::string message = "no error";
    try {
        engine::InstantiateScene(*prefab, engine_);
    } catch (const engine::AssetError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Assets/Scenes/Main.gltf: " + main[0].where + ": field 'mainCamera' is not set");
    EXPECT_TRUE(engine_.Roots().empty()) << "nothing of the scene is left to run";
}

TEST_F(MissingReferenceTest, ALevelWithoutAReferenceItNeedsIsTheDriversContentError) {
    std::string where;
    engine::Resources& levels = LevelsWith([&where](json& level) {
        const std::vector<Site> me = ComponentsOf(level, "Me");
        // A failed ASSERT leaves just this callback, not the test.
        ASSERT_EQ(me.size(), 1u);
        ASSERT_EQ(me[0].component->erase("crayonModel"), 1u);
        where = me[0].where;
    });
    engine::LogCapture log;
    StartScene(&levels);
    const std::string error =
        "level 'Levels/Level0': overlay/Resources/Levels/Level0.gltf: " + where + ": field 'crayonModel' is not set";
    ASSERT_TRUE(main_->ContentError().has_value());
    EXPECT_EQ(*main_->ContentError(), error);
    // Ten more frames with the count still at 1 show that the error is logged once, not per frame.
    Step(10);
    EXPECT_EQ(log.CountContaining("Main: cannot play " + error), 1u);
    EXPECT_EQ(log.CountContaining("Exception"), 0u);
    EXPECT_EQ(main_->levelRoot->ChildCount(), 0u) << "nothing of the template is left";
}

// An item may have no renderer of its own: it is collected like any other, just not coloured.
TEST_F(MissingReferenceTest, ALevelWithoutAnOptionalReferencePlays) {
    std::size_t items = 0;
    engine::Resources& levels = LevelsWith([&items](json& level) {
        for (const Site& item : ComponentsOf(level, "CrayonItem")) items += item.component->erase("myRenderer");
    });
    ASSERT_GT(items, 0u);
    engine::LogCapture log;
    StartScene(&levels);
    ASSERT_FALSE(main_->ContentError().has_value()) << *main_->ContentError();
    Step(50);
    EXPECT_EQ(log.CountContaining("Exception"), 0u);
    EXPECT_FALSE(main_->ContentError().has_value());
    // Step(50) accounts for 50 frames, and the expected time includes one more from the start.
    EXPECT_NEAR(CurrentLevel().Time(), 51 * kFrame, 1e-4f) << "the level is ticked every frame";
    const std::vector<CrayonItem*> placed = CurrentLevel().GetComponentsInChildren<CrayonItem>();
    ASSERT_EQ(placed.size(), items);
    for (const CrayonItem* item : placed) EXPECT_FALSE(item->myRenderer);
}

}  // namespace
