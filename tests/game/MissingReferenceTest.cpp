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
#include "tests/game/MainFixture.h"

namespace {

using nlohmann::json;

json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

/// Where the loader reports a component of a file: "node 'A/B' (nodes[i]): component 'T' (components[k])".
struct Site {
    std::string where;
    json* component = nullptr;
};

/// Every component of type in the file, with the site the loader names it by.
std::vector<Site> ComponentsOf(json& gltf, const std::string& type) {
    json& nodes = gltf["nodes"];
    std::vector<int> parents(nodes.size(), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (const json& child : nodes[i].value("children", json::array())) parents[child.get<std::size_t>()] = int(i);
    std::vector<Site> sites;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].contains("extras") || !nodes[i]["extras"].contains("components")) continue;
        json& components = nodes[i]["extras"]["components"];
        for (std::size_t k = 0; k < components.size(); ++k) {
            if (components[k]["type"] != type) continue;
            std::string path = nodes[i]["name"];
            for (int p = parents[i]; p >= 0; p = parents[std::size_t(p)])
                path = nodes[std::size_t(p)]["name"].get<std::string>() + "/" + path;
            sites.push_back({"node '" + path + "' (nodes[" + std::to_string(i) + "]): component '" + type +
                                 "' (components[" + std::to_string(k) + "])",
                             &components[k]});
        }
    }
    return sites;
}

/// The real Main scene; its level templates come from the shipped Level0, edited by the test and put
/// into an overlay folder of the test's own.
class MissingReferenceTest : public MainFixture {
protected:
    static std::filesystem::path Shipped(const char* file) { return engine::Resources::Default().AssetRoot() / file; }
    engine::Resources& LevelsWith(const std::function<void(json&)>& edit) {
        json level = ReadJson(Shipped("Game/Resources/Levels/Level0.gltf"));
        edit(level);
        const std::filesystem::path dir = dataDir_.path / "overlay" / "Resources" / "Levels";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "Level0.gltf") << level.dump();
        engine::ResourcesSettings settings;
        settings.overlayRoot = dataDir_.path / "overlay";
        return levels_.emplace(settings);
    }

    std::optional<engine::Resources> levels_;
};

// The scene's own wiring: it never starts, and the app reports the message as its one error line.
TEST_F(MissingReferenceTest, TheMainSceneWithoutAReferenceItNeedsIsNotBuilt) {
    json scene = ReadJson(Shipped("Scenes/Main.gltf"));
    const std::vector<Site> main = ComponentsOf(scene, "Main");
    ASSERT_EQ(main.size(), 1u);
    ASSERT_EQ(main[0].component->erase("mainCamera"), 1u);
    auto prefab = engine::Resources::Default().ParsePrefab(scene.dump(), Shipped("Scenes/Main.gltf"));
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
    EXPECT_NEAR(CurrentLevel().Time(), 51 * kFrame, 1e-4f) << "the level is ticked every frame";
    const std::vector<CrayonItem*> placed = CurrentLevel().GetComponentsInChildren<CrayonItem>();
    ASSERT_EQ(placed.size(), items);
    for (const CrayonItem* item : placed) EXPECT_FALSE(item->myRenderer);
}

}  // namespace
