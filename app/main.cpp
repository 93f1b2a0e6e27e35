// quillo: the game's executable. For now it boots the engine on an empty scene and runs frames.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "json/JsonTest.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quillo"};
    int frames = 600;
    float dt = 1.0f / 60.0f;
    std::string dataDir;
    std::uint64_t seed = 0;
    int jsonTestFrames = 0;
    cli.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    cli.add_option("--dt", dt, "Fixed frame time of the headless driver, in seconds")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "Folder for stored settings (default: $QUILLO_DATA_DIR or XDG data home)");
    cli.add_option("--seed", seed, "Random seed of the headless driver");
    cli.add_option("--json-test", jsonTestFrames, "Run the JSON deserializer self-test scene for this many frames")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(cli, argc, argv);

    if (!dataDir.empty()) engine::Application::SetDataDirectoryOverride(std::filesystem::path(dataDir));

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
    for (int i = 0; i < frames; ++i) engine.Step(dt);
    engine::Log::Info("quillo: ran " + std::to_string(frames) + " frames headless on an empty scene");
    return 0;
}
