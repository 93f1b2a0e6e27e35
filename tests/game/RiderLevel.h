#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/RegisterAllTypes.h"
#include "game/CrayonColorDefinition.h"
#include "game/CrayonItem.h"
#include "game/Level.h"
#include "game/Me.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Vec2.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/TestColorTable.h"

/// A test level loaded the way the driver loads one, with its own engine. The template
/// (tests/game/levels/NAME.gltf) is parsed as if it lay in the game's resources, so its prefab
/// references resolve to the shipped ones. "RiderLevel": the shipped rider at (0, 0, 3) on a road 8
/// wide that runs flat to z = 18 and then falls 4 units, a blue item ahead of the rider at z = 9, a
/// green one at z = 18 and the goal near the end. The figure is the shipped "Prefabs/Surfer".
/// Nothing is started until Start().
class RiderLevel {
public:
    /// One fixed physics step per frame.
    static constexpr float kTick = 0.02f;

    static Me::Settings Tuned() {
        Me::Settings s;
        s.xSensitivity = 100.0f;
        s.zSpeed = 8.0f;
        s.xDamp = 4.0f;
        s.zDamp = 2.0f;
        s.shorteningSpeed = 0.25f;
        s.rollRecovery = 2.0f;
        s.roll = 0.5f;
        s.itemGetAnimationDuration = 0.5f;
        return s;
    }

    static CrayonColorDefinition Colors() { return TestColorTable(); }

    explicit RiderLevel(const std::string& name = "RiderLevel")
        : root(Load(name)),
          level(*root.GetComponent<Level>()),
          me(*root.Find("Rider")->GetComponent<Me>()),
          blue(*root.Find("ItemBlue")->GetComponent<CrayonItem>()),
          green(*root.Find("ItemGreen")->GetComponent<CrayonItem>()),
          goal(*root.Find("Goal")),
          surfer(*engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/Surfer"), nullptr)
                      ->GetComponent<Surfer>()) {
        surfer.ManualStart();
    }

    /// The driver's level start: the level, then the figure stood on the crayon's top.
    void Start(const Me::Settings& settings = Tuned()) {
        level.ManualStart(settings, Colors(), surfer);
        me.StartFigure();
    }
    /// The level's tick of a frame, physics not stepped; returns what it brought about.
    TickOutcome Update(const engine::Vec2& inputDelta = {}) { return level.ManualUpdate(kTick, inputDelta); }
    /// A whole frame: the level's tick, then one physics step.
    void Frame(const engine::Vec2& inputDelta = {}) {
        Update(inputDelta);
        engine.Step(kTick);
    }
    /// The figure's tick of a frame, as the driver has the rider give it.
    void UpdateFigure() { me.UpdateFigure(kTick); }
    engine::Rigidbody& Body() const { return *me.myRigidbody; }

    engine::Engine engine;
    engine::GameObject& root;
    Level& level;
    Me& me;
    CrayonItem& blue;
    CrayonItem& green;
    engine::GameObject& goal;
    Surfer& surfer;

private:
    static engine::GameObject& Load(const std::string& name) {
        RegisterAllTypes();
        const std::filesystem::path file =
            std::filesystem::path(QUILLO_SOURCE_DIR) / "tests/game/levels" / (name + ".gltf");
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + file.string());
        std::stringstream text;
        text << in.rdbuf();
        engine::Resources& resources = engine::Resources::Default();
        auto prefab =
            resources.ParsePrefab(text.str(), resources.AssetRoot() / ("Game/Resources/Tests/" + name + ".gltf"));
        return *engine::Instantiate(*prefab, nullptr);
    }
};
