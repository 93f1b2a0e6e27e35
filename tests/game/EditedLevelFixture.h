#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "tests/game/MainFixture.h"

inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

/// Where the loader reports a component of a file: "node 'A/B' (nodes[i]): component 'T' (components[k])".
struct Site {
    std::string where;
    nlohmann::json* component = nullptr;
};

/// Every component of type in the file, with the site the loader names it by.
inline std::vector<Site> ComponentsOf(nlohmann::json& gltf, const std::string& type) {
    nlohmann::json& nodes = gltf["nodes"];
    std::vector<int> parents(nodes.size(), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (const nlohmann::json& child : nodes[i].value("children", nlohmann::json::array()))
            parents[child.get<std::size_t>()] = int(i);
    std::vector<Site> sites;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].contains("extras") || !nodes[i]["extras"].contains("components")) continue;
        nlohmann::json& components = nodes[i]["extras"]["components"];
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
class EditedLevelFixture : public MainFixture {
protected:
    static std::filesystem::path Shipped(const char* file) { return engine::Resources::Default().AssetRoot() / file; }
    engine::Resources& LevelsWith(const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json level = ReadJson(Shipped("Game/Resources/Levels/Level0.gltf"));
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
