#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/InputRecording.h"
#include "app/PointerFeed.h"
#include "app/ReplaySource.h"
#include "app/ResultReporter.h"
#include "app/SdlPointerSource.h"
#include "app/SwitchAdsByKey.h"
#include "game/Main.h"
#include "game/RegisterAllTypes.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/render/WindowDriver.h"

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    // SDL's off-screen driver needs none.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "offscreen";
}

Main* FindMain(engine::Engine& engine) {
    for (const auto& root : engine.Roots())
        if (Main* main = root->GetComponent<Main>()) return main;
    return nullptr;
}

/// After a content error the window shows the sky alone: every root but the camera's goes.
void ClearScene(engine::Engine& engine, const Main& main) {
    const engine::GameObject* keep = nullptr;
    if (const engine::Camera* camera = main.mainCamera.Get()) {
        keep = &camera->GetGameObject();
        while (keep->Parent()) keep = keep->Parent();
    }
    for (const auto& root : engine.Roots())
        if (root.get() != keep) root->SetActive(false);
}

void SaveScreen(engine::Engine& engine, const std::filesystem::path& file) {
    engine.Module<engine::RenderSystem>().CaptureScreen()->SavePng(file.string());
}

std::string Numbered(const char* prefix, long number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%06ld.png", prefix, number);
    return name;
}

}  // namespace

int GameApp::Run(const Options& given) {
    Options options = given;
    std::optional<InputRecording> replay;
    if (!options.replayFile.empty()) {
        try {
            replay = InputRecording::Load(options.replayFile);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("quillo: cannot replay: ") + e.what());
            return 1;
        }
        options.seed = replay->seed;
        options.deltaTime = replay->deltaTime;
        options.width = replay->screenWidth;
        options.height = replay->screenHeight;
    }
    if (!options.dataDir.empty()) engine::Application::SetDataDirectoryOverride(std::filesystem::path(options.dataDir));
    if (!options.assetsOverlay.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.assetsOverlay, ec)) {
            engine::Log::Error("quillo: the assets overlay '" + options.assetsOverlay + "' is not a folder");
            return 1;
        }
        engine::ResourcesSettings resources;
        resources.overlayRoot = options.assetsOverlay;
        engine::Resources::SetDefaultSettings(resources);
    }
    if (!options.screenshotsDir.empty()) std::filesystem::create_directories(options.screenshotsDir);
    RegisterAllTypes();

    engine::EngineSettings settings;
    settings.randomSeed = options.seed;
    engine::Engine engine(settings);
    PointerFeed& feed = PointerFeed::Attach(engine);
    std::optional<engine::WindowDriver> window;
    std::optional<engine::HeadlessDriver> headless;
    if (!options.headless && HasDisplay()) {
        try {
            engine::WindowDriverSettings windowSettings;
            windowSettings.width = options.width;
            windowSettings.height = options.height;
            window.emplace(engine, windowSettings);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("quillo: no window (") + e.what() + "), running headless");
        }
    }
    if (!window)
        headless.emplace(engine, engine::HeadlessDriverSettings{options.width, options.height, options.deltaTime});

    engine::AudioSystem& audio = engine.Module<engine::AudioSystem>();
    audio.SetMuted(options.mute);
    // Headless time is not real time, so only a window plays to the device.
    if (window) audio.OpenDevice();
    if (!options.audioOut.empty()) audio.StartCapture();

    engine::LoadScene(engine, "Main", engine::Resources::Default());
    SwitchAdsByKey(engine);
    Main* found = FindMain(engine);
    if (!found) {
        engine::Log::Error("quillo: the Main scene has no Main component");
        return 1;
    }
    const engine::Ref<Main> main(found);
    if (replay) {
        feed.SetSource(std::make_unique<ReplaySource>(*replay));
    } else if (options.autoplay) {
        feed.SetSource(std::make_unique<AutoplayBot>(*found));
    } else if (window) {
        feed.SetSource(std::make_unique<SdlPointerSource>(engine));
    }
    InputRecording recording;
    recording.seed = options.seed;
    recording.deltaTime = options.deltaTime;
    if (!options.recordFile.empty()) feed.SetRecording(&recording);

    ResultReporter reporter(*found);
    const int frameLimit = options.frames >= 0 ? options.frames : (window || options.levels > 0) ? -1 : 600;
    bool sceneCleared = false;
    int ran = 0;
    while (frameLimit < 0 || ran < frameLimit) {
        if (window) {
            if (!window->Frame()) break;
            if (engine.Paused()) continue;  // no frame ran
        } else {
            engine.Step(replay ? replay->DeltaTimeOf(engine.GetTime().frameCount + 1) : options.deltaTime);
        }
        ++ran;
        const std::optional<ResultReporter::Result> result = reporter.Poll();
        if (result) {
            std::printf("%s\n", result->Line().c_str());
            std::fflush(stdout);
        }
        if (!options.screenshotsDir.empty()) {
            if (options.every > 0 && ran % options.every == 0)
                SaveScreen(engine, std::filesystem::path(options.screenshotsDir) / Numbered("frame", ran));
            if (result)
                SaveScreen(engine, std::filesystem::path(options.screenshotsDir) / Numbered("result", result->number));
        }
        if (!main || main->ContentError()) {
            if (!window) break;
            if (main && !sceneCleared) ClearScene(engine, *main);
            sceneCleared = true;
        }
        if (options.levels > 0 && reporter.ResultCount() >= options.levels && reporter.NextLevelLoaded()) break;
    }

    int status = main && !main->ContentError() ? 0 : 1;
    if (!options.screenshotFile.empty()) SaveScreen(engine, options.screenshotFile);
    if (!options.recordFile.empty()) {
        recording.screenWidth = engine::Screen::Width();
        recording.screenHeight = engine::Screen::Height();
        if (auto error = recording.Save(options.recordFile)) {
            engine::Log::Error("quillo: cannot write the recording '" + options.recordFile + "': " + error->message);
            status = 1;
        }
    }
    if (!options.audioOut.empty()) {
        if (auto error = audio.Capture()->Save(options.audioOut)) {
            engine::Log::Error("quillo: cannot write the sound file '" + options.audioOut + "': " + error->message);
            status = 1;
        }
    }
    engine::Log::Info("quillo: ran " + std::to_string(ran) + " frames " + (window ? "in a window" : "headless") + ", " +
                      std::to_string(reporter.ResultCount()) + " level results");
    return status;
}
