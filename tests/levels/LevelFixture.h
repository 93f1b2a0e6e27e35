#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/HeadlessDriver.h"
#include "tests/levels/LevelRules.h"
#include "tests/levels/LevelSurvey.h"
#include "toolkit/QuadraticBSpline3.h"

class Level;
class MaskRenderer;

/// One committed level loaded the way the game loads it, on the real headless GL context: the
/// template from Resources::Default(), instantiated and started with the Main scene's rider tuning,
/// its road generated; beside it the finish rig, whose mask camera and MaskRenderer judge the
/// route's outline.
class LevelFixture {
public:
    static constexpr int kLevelCount = 5;
    /// Between route samples, in units.
    static constexpr float kSampleStep = 0.5f;

    LevelFixture();

    /// Loads "Levels/LevelN" and measures it.
    void Load(int index);
    /// Loads the level at a resource path and measures it. A level exported from Blender is named in
    /// the checker's messages by its route curve, whose name its road node carries ("curve 'Route'");
    /// a committed one by its own name.
    void Load(const std::string& path, bool fromBlender);
    /// The areas the finish's mask finds enclosed by these curves' outline, one per connected piece.
    std::vector<float> EnclosedAreas(std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> curves);

    engine::Engine engine;
    engine::HeadlessDriver driver;
    LevelRules::Tuning tuning;
    Level* level = nullptr;
    LevelSurvey survey;
    MaskRenderer* mask = nullptr;
};

/// The levels of the folder named by QUILLO_LEVELS_OVERLAY (its Resources/Levels/*.gltf and *.glb, as
/// resource paths), made the overlay of Resources::Default(); none when it is unset. Call before the
/// first use of Resources::Default().
std::vector<std::string> OverlayLevels();

/// One message per line, for failure output.
std::string Lines(const std::vector<std::string>& messages);
