// quillo: the game's executable. Loads the Main scene and plays it: in a window where a display
// exists, otherwise headless.
#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <string>

#include "app/AppLog.h"
#include "app/GameApp.h"
#include "app/RegisterAllTypes.h"
#include "json/JsonTest.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Runs the self-test without GameApp, in fixed steps of dt, and returns 0 once all frames have
// run. Types are registered before the engine and its scene are created.
int RunJsonTest(int frames, float dt) {
    RegisterAllTypes();
    engine::Engine engine;
    auto& test = Brisko::Json::JsonTest::CreateInScene(engine, 1, false);
    for (int i = 0; i < frames; ++i) engine.Step(dt);
    engine::Destroy(&test.GetGameObject());
    // One more step after Destroy gives the engine a frame to process the removal while it still
    // exists.
    engine.Step(dt);
    return 0;
}

}  // namespace

// The order matters: parse, set the data folder, open the log, then run, since each step uses what
// the one before settled.
int main(int argc, char** argv) {
    CLI::App cli{"Quillo"};
    GameApp::Options options;
    // Zero stands for "no self-test", so --json-test 0 plays the game as usual.
    int jsonTestFrames = 0;
    // Parsing writes straight into the bound variables, so an option that isn't given keeps its
    // default from GameApp::Options.
    cli.add_flag("--headless", options.headless, "No window, even where a display exists");
    cli.add_option("--frames", options.frames,
                   "Frames to run (default: until the window closes; headless 600, or no limit with --levels)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--levels", options.levels, "Stop after this many level results")->check(CLI::PositiveNumber);
    cli.add_flag("--autoplay", options.autoplay, "The bot plays, through the pointer alone");
    cli.add_option("--dt", options.deltaTime, "Frame time of headless runs, in seconds")->check(CLI::PositiveNumber);
    cli.add_option("--width", options.width, "Screen width in pixels (window: points)")->check(CLI::Range(16, 8192));
    cli.add_option("--height", options.height, "Screen height in pixels (window: points)")->check(CLI::Range(16, 8192));
    cli.add_option("--seed", options.seed, "Random seed");
    cli.add_option("--record", options.recordFile, "Write the run's pointer input to this file");
    cli.add_option("--replay", options.replayFile,
                   "Play back the pointer input of this file (its seed, dt and screen size)");
    cli.add_option("--screenshot", options.screenshotFile, "Write the last frame to this PNG file");
    cli.add_option("--screenshots", options.screenshotsDir,
                   "Write a PNG every --every frames, and one per level result, into this folder");
    cli.add_option("--every", options.every, "Frames between screenshots")->check(CLI::PositiveNumber);
    cli.add_option("--assets-overlay", options.assetsOverlay, "Asset folder whose Resources win over the project's");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for stored settings and the log (default: $QUILLO_DATA_DIR or XDG data home)");
    cli.add_option("--audio-out", options.audioOut, "Write the run's sound, in step with game time, to this WAV file");
    cli.add_flag("--mute", options.mute, "Start with the sound off (not stored)");
    cli.add_option("--json-test", jsonTestFrames, "Run the JSON deserializer self-test scene for this many frames")
        ->check(CLI::NonNegativeNumber);
    std::string logLevel = "warning";
    cli.add_option("--log-level", logLevel,
                   "Log lines the terminal shows: error, warning or info (the log file gets all)")
        ->check(CLI::IsMember({"error", "warning", "info"}));
    // Returns from main on --help or a rejected value, before any data folder is set or log
    // opened.
    CLI11_PARSE(cli, argc, argv);

    // Has to come before AppLog, because the log file lives in the data folder.
    if (!options.dataDir.empty()) engine::Application::SetDataDirectoryOverride(std::filesystem::path(options.dataDir));
    // Declared outside the try block so that it still exists when the handler below logs the
    // error. IsMember has already limited the text to three words, so the last branch can only
    // mean "info".
    const AppLog log(logLevel == "error"     ? engine::LogLevel::Error
                     : logLevel == "warning" ? engine::LogLevel::Warning
                                             : engine::LogLevel::Info);
    try {
        // The self-test takes precedence over playing and uses only the frame time from the
        // options; window, replay and screenshot settings have no effect on it.
        if (jsonTestFrames > 0) return RunJsonTest(jsonTestFrames, options.deltaTime);
        return GameApp::Run(options);
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception end here as one log line and exit code 1.
        engine::Log::Error(std::string("quillo: ") + e.what());
        return 1;
    }
}
