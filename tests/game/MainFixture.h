#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "app/RegisterAllTypes.h"
#include "game/Goal.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/Me.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Transform.h"
#include "platform/core/Vec3.h"
#include "platform/render/HeadlessDriver.h"

/// A data folder of its own (stored settings, secrets), made before the engine that reads it and
/// removed after.
class ScopedDataDir {
public:
    ScopedDataDir() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("quillo-main-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        engine::Application::SetDataDirectoryOverride(path);
    }
    ~ScopedDataDir() {
        engine::Application::SetDataDirectoryOverride(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;

    std::filesystem::path path;
};

/// The real Main scene in an engine with a data folder of its own, stepped in frames of 0.02 s (one
/// physics step each). UseRenderer() before StartScene() adds the headless GL driver.
class MainFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    MainFixture() { RegisterAllTypes(); }

    std::filesystem::path PrefsFile() const { return dataDir_.path / "prefs.json"; }
    /// Writes the stored level index to disk, as a previous run would have left it.
    void StoreLevelIndex(int value) {
        engine::PlayerPrefs prefs(PrefsFile());
        prefs.SetInt(Main::kLevelIndexKey, value);
        ASSERT_FALSE(prefs.Save().has_value());
    }
    /// The stored level index as a fresh start of the app would read it from disk.
    std::optional<int> StoredLevelIndex() const {
        engine::PlayerPrefs prefs(PrefsFile());
        if (!prefs.HasKey(Main::kLevelIndexKey)) return std::nullopt;
        return prefs.GetInt(Main::kLevelIndexKey);
    }

    void UseRenderer(int width = 540, int height = 960) {
        driver_.emplace(engine_, engine::HeadlessDriverSettings{width, height, kFrame});
    }

    /// Builds the scene and runs its first frame (scene start, then the first frame tick). Level
    /// templates come from levels when given.
    void StartScene(engine::Resources* levels = nullptr) {
        engine::LoadScene(engine_, "Main", engine::Resources::Default());
        engine::GameObject* root = engine_.FindRoot("Main");
        ASSERT_NE(root, nullptr);
        main_ = root->GetComponent<Main>();
        ASSERT_NE(main_, nullptr);
        if (levels) main_->SetResources(*levels);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (driver_) {
                driver_->Step();
            } else {
                engine_.Step(kFrame);
            }
        }
    }
    /// Frames until at least seconds of game time have passed.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f)); }

    Level& CurrentLevel() const { return *main_->CurrentLevel(); }
    Me& Rider() const { return CurrentLevel().Me(); }
    /// Moves the rider's body by hand; physics takes it from there at the next step.
    void Teleport(const engine::Vec3& position) const { Rider().GetTransform().SetPosition(position); }
    /// Moves the goal trigger onto the rider, who enters it at the next physics step. (Moving the rider
    /// down to the goal would drop it below the road place of the previous tick, which loses the run.)
    void PutGoalOnRider() const {
        Goal* goal = CurrentLevel().GetGameObject().GetComponentInChildren<Goal>();
        ASSERT_NE(goal, nullptr) << "the goal shows after 2 s";
        goal->GetTransform().SetPosition(Rider().Position());
    }

    ScopedDataDir dataDir_;
    engine::Engine engine_;
    std::optional<engine::HeadlessDriver> driver_;
    Main* main_ = nullptr;
};
