#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/RegisterAllTypes.h"
#include "game/CrayonColorDefinition.h"
#include "game/CrayonModel.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "tests/game/TestColorTable.h"

/// An engine with every type registered, and crayons built the way a level file builds them: a
/// CrayonModel whose segmentPrefab is the shipped "Prefabs/CrayonSegment".
class CrayonFixture : public ::testing::Test {
protected:
    CrayonFixture() { RegisterAllTypes(); }

    static CrayonColorDefinition Table() { return TestColorTable(); }

    /// A crayon object from a glTF text that names the segment template, started with Table() and
    /// given segments of the colours Red, Blue, Yellow, Green, Red, ... from the tip up.
    CrayonModel& MakeCrayon(int segmentCount, engine::GameObject* parent = nullptr) {
        const std::string gltf = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
            "nodes": [{"name": "Crayon", "extras": {"components": [{"type": "CrayonModel",
                "segmentPrefab": {"prefab": "Prefabs/CrayonSegment"}}]}}]})";
        engine::Resources& resources = engine::Resources::Default();
        auto prefab = resources.ParsePrefab(gltf, resources.AssetRoot() / "Game/Resources/Tests/Crayon.gltf");
        auto* crayon = engine::Instantiate(*prefab, parent)->GetComponent<CrayonModel>();
        crayon->ManualStart(Table());
        for (int i = 0; i < segmentCount; ++i) crayon->AddSegment(static_cast<CrayonColor>(i % 4), true);
        return *crayon;
    }

    engine::Engine engine_;
};
