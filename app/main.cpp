// quillo: the game's executable. Loads the Main scene and plays it: in a window where a display
// exists, otherwise headless.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "game/RegisterAllTypes.h"
#include "json/JsonTest.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Texture2D.h"
#include "platform/render/WindowDriver.h"
#include "platform/ui/SdlPointerInput.h"

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

void LoadMainScene(engine::Engine& engine) { engine::LoadScene(engine, "Main", engine::Resources::Default()); }

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quillo"};
    int frames = -1;
    float dt = 1.0f / 60.0f;
    bool headless = false;
    std::string screenshot;
    std::string dataDir;
    std::uint64_t seed = 0;
    int jsonTestFrames = 0;
    cli.add_option("--frames", frames, "Frames to run (default: until the window closes; 600 headless)")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--headless", headless, "No window, even where a display exists");
    cli.add_option("--dt", dt, "Frame time of the headless driver, in seconds")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", screenshot, "Headless: write the last frame to this PNG file");
    cli.add_option("--data-dir", dataDir, "Folder for stored settings (default: $QUILLO_DATA_DIR or XDG data home)");
    cli.add_option("--seed", seed, "Random seed");
    cli.add_option("--json-test", jsonTestFrames, "Run the JSON deserializer self-test scene for this many frames")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(cli, argc, argv);

    if (!dataDir.empty()) engine::Application::SetDataDirectoryOverride(std::filesystem::path(dataDir));
    RegisterAllTypes();

    engine::EngineSettings settings;
    settings.randomSeed = seed;
    engine::Engine engine(settings);
    if (jsonTestFrames > 0) {
        auto& test = Brisko::Json::JsonTest::CreateInScene(engine, 1, false);
        for (int i = 0; i < jsonTestFrames; ++i) engine.Step(dt);
        engine::Destroy(&test.GetGameObject());
        engine.Step(dt);
        return 0;
    }

    try {
        if (!headless && HasDisplay()) {
            std::optional<engine::WindowDriver> window;
            try {
                window.emplace(engine);
            } catch (const std::exception& e) {
                engine::Log::Warning(std::string("quillo: no window (") + e.what() + "), running headless");
            }
            if (window) {
                engine::SdlPointerInput::Attach(engine);
                LoadMainScene(engine);
                int ran = 0;
                while ((frames < 0 || ran < frames) && window->Frame()) ++ran;
                engine::Log::Info("quillo: ran " + std::to_string(ran) + " frames in a window");
                return 0;
            }
        }
        engine::HeadlessDriver driver(engine, {540, 960, dt});
        LoadMainScene(engine);
        const int count = frames < 0 ? 600 : frames;
        driver.Run(count);
        if (!screenshot.empty()) driver.CaptureScreen()->SavePng(screenshot);
        engine::Log::Info("quillo: ran " + std::to_string(count) + " frames headless" +
                          (screenshot.empty() ? "" : ", last frame in " + screenshot));
        return 0;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("quillo: ") + e.what());
        return 1;
    }
}
