#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/InputRecording.h"
#include "app/PointerFeed.h"
#include "app/RegisterAllTypes.h"
#include "app/ReplaySource.h"
#include "app/ResultReporter.h"
#include "app/SwitchAdsByKey.h"
#include "game/Main.h"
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
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cmath>
#include <limits>

#include "app/PointerInputSource.h"
#include "game/Level.h"
#include "platform/core/Transform.h"
#include "platform/web/WebDriver.h"
#else
#include "app/SdlPointerSource.h"
#include "platform/render/WindowDriver.h"
#endif

namespace {

#ifndef __EMSCRIPTEN__
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    // SDL's off-screen driver needs none.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "offscreen";
}
#endif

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

#ifdef __EMSCRIPTEN__
using Window = engine::WebDriver;

// The page hears the exit status: the program's loop ends, the page stays.
EM_JS(void, QuilloReportExit, (int status), {
    if (Module["onQuilloExit"]) Module["onQuilloExit"](status);
});

const Main* playing = nullptr;
#else
using Window = engine::WindowDriver;
#endif

/// What a run's frames use, on the heap: in the browser the frame loop outlives Run's stack.
/// Members in the order they are made, so they go in the reverse one.
struct Session {
    GameApp::Options options;
    std::optional<InputRecording> replay;
    std::optional<engine::Engine> engine;
    std::optional<Window> window;
    std::optional<engine::HeadlessDriver> headless;
    engine::Ref<Main> main;
    InputRecording recording;
    std::optional<ResultReporter> reporter;
    int frameLimit = -1;
    bool sceneCleared = false;
    int ran = 0;
};

}  // namespace

#ifdef __EMSCRIPTEN__
/// The rider's sideways offset from the road's centre line (world units, + to the road's right),
/// for the page's tests; NaN while no level runs.
extern "C" EMSCRIPTEN_KEEPALIVE double quillo_rider_offset() {
    const Level* level = playing ? playing->CurrentLevel() : nullptr;
    if (!level) return std::numeric_limits<double>::quiet_NaN();
    const DynamicRoad::PointInfo& road = level->CurrentRoadPointInfo();
    const engine::Vec3 rider = level->Me().GetTransform().Position();
    return engine::Vec3::Dot(rider - road.center, road.rotation * engine::Vec3{1.0f, 0.0f, 0.0f});
}
#endif

int GameApp::Run(const Options& given) {
    auto session = std::make_unique<Session>();
    Options& options = session->options;
    options = given;
    std::optional<InputRecording>& replay = session->replay;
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
    engine::Engine& engine = session->engine.emplace(settings);
    PointerFeed& feed = PointerFeed::Attach(engine);
    std::optional<Window>& window = session->window;
    std::optional<engine::HeadlessDriver>& headless = session->headless;
#ifdef __EMSCRIPTEN__
    // The page's canvas always shows the game; a headless run keeps its fixed frame time and size.
    engine::WebDriverSettings webSettings;
    if (options.headless) {
        webSettings.width = options.width;
        webSettings.height = options.height;
        webSettings.fixedDeltaTime = options.deltaTime;
    }
    window.emplace(engine, webSettings);
#else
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
#endif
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
    const engine::Ref<Main>& main = session->main = engine::Ref<Main>(found);
    if (replay) {
        feed.SetSource(std::make_unique<ReplaySource>(*replay));
    } else if (options.autoplay) {
        feed.SetSource(std::make_unique<AutoplayBot>(*found));
    } else if (window) {
#ifdef __EMSCRIPTEN__
        feed.SetSource(std::make_unique<PointerInputSource>(window->Pointers()));
#else
        feed.SetSource(std::make_unique<SdlPointerSource>(engine));
#endif
    }
    InputRecording& recording = session->recording;
    recording.seed = options.seed;
    recording.deltaTime = options.deltaTime;
    if (!options.recordFile.empty()) feed.SetRecording(&recording);

    ResultReporter& reporter = session->reporter.emplace(*found);
    const int& frameLimit = session->frameLimit = options.frames >= 0              ? options.frames
                                                  : (window || options.levels > 0) ? -1
                                                                                   : 600;
    bool& sceneCleared = session->sceneCleared;
    int& ran = session->ran;
    // One frame of the loop; false once the run is over.
    auto frame = [&]() -> bool {
        if (frameLimit >= 0 && ran >= frameLimit) return false;
        if (window) {
#ifdef __EMSCRIPTEN__
            if (!window->Frame()) return true;  // hidden page or lost context: nothing stepped
#else
            if (!window->Frame()) return false;
#endif
            if (engine.Paused()) return true;  // no frame ran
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
            if (!window) return false;
            if (main && !sceneCleared) ClearScene(engine, *main);
            sceneCleared = true;
        }
        return !(options.levels > 0 && reporter.ResultCount() >= options.levels && reporter.NextLevelLoaded());
    };
    auto finish = [&]() -> int {
        int status = main && !main->ContentError() ? 0 : 1;
        if (!options.screenshotFile.empty()) SaveScreen(engine, options.screenshotFile);
        if (!options.recordFile.empty()) {
            recording.screenWidth = engine::Screen::Width();
            recording.screenHeight = engine::Screen::Height();
            if (auto error = recording.Save(options.recordFile)) {
                engine::Log::Error("quillo: cannot write the recording '" + options.recordFile +
                                   "': " + error->message);
                status = 1;
            }
        }
        if (!options.audioOut.empty()) {
            if (auto error = audio.Capture()->Save(options.audioOut)) {
                engine::Log::Error("quillo: cannot write the sound file '" + options.audioOut + "': " + error->message);
                status = 1;
            }
        }
        engine::Log::Info("quillo: ran " + std::to_string(ran) + " frames " + (window ? "in a window" : "headless") +
                          ", " + std::to_string(reporter.ResultCount()) + " level results");
        return status;
    };
#ifdef __EMSCRIPTEN__
    playing = found;
    // The session stays for the page's life: the engine keeps the last frame on the canvas.
    static_cast<void>(session.release());
    Window::RunLoop([frame, finish] {
        if (frame()) return true;
        QuilloReportExit(finish());
        return false;
    });
#else
    while (frame()) {
    }
    return finish();
#endif
}
