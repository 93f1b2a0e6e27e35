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

// Asks the root objects alone and takes the first Main; on null, Run gives up with status 1.
Main* FindMain(engine::Engine& engine) {
    for (const auto& root : engine.Roots())
        if (Main* main = root->GetComponent<Main>()) return main;
    return nullptr;
}

/// After a content error the window shows the sky alone: every root but the camera's goes.
void ClearScene(engine::Engine& engine, const Main& main) {
    // Stays null without a main camera, and then every root is switched off.
    const engine::GameObject* keep = nullptr;
    if (const engine::Camera* camera = main.mainCamera.Get()) {
        // Climbs to the camera's root, since the loop below compares roots: a nested camera would
        // otherwise go dark with its parent.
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

/// A run's state and its steps, on the heap: in the browser the frame loop outlives Run's stack.
/// Members in the order they are made, so they go in the reverse one.
class Session {
public:
    explicit Session(const GameApp::Options& options) : options_(options) {}

    /// A replay's seed, frame time and screen size win over the options'. False: it cannot be read.
    bool LoadReplay();
    /// The data folder, the assets overlay and the screenshots' folder. False: the overlay is no folder.
    bool PrepareFolders();
    /// The engine with its pointer feed, a window where one opens (else headless) and the sound.
    void StartEngine();
    /// The Main scene, its ads switched by the key. False: it has no driver.
    bool LoadMainScene();
    /// The pointer source, the recording and the result reporter.
    void ConnectInput();
    /// One frame of the loop; false once the run is over.
    bool Frame();
    /// Writes what the run leaves behind; the exit status.
    int Finish();

private:
    enum class Stepped { Ran, Idle, Closed };

    bool FrameLimitReached() const;
    Stepped StepEngine();
    /// Prints the frame's result line, if a result came in.
    std::optional<ResultReporter::Result> ReportResult();
    void SaveScreenshots(const std::optional<ResultReporter::Result>& result);
    bool ContentFailed() const { return !main_ || main_->ContentError(); }
    /// Once: every root but the main camera's goes, so the window shows the sky alone.
    void ShowSkyOnly();
    bool LevelsDone() const;
    /// False when the file cannot be written (logged).
    bool SaveRecording();
    bool SaveSound();

    GameApp::Options options_;
    std::optional<InputRecording> replay_;
    std::optional<engine::Engine> engine_;
    PointerFeed* feed_ = nullptr;
    std::optional<Window> window_;
    std::optional<engine::HeadlessDriver> headless_;
    engine::Ref<Main> main_;
    InputRecording recording_;
    std::optional<ResultReporter> reporter_;
    bool sceneCleared_ = false;
    int ran_ = 0;
};

bool Session::LoadReplay() {
    if (options_.replayFile.empty()) return true;
    try {
        replay_ = InputRecording::Load(options_.replayFile);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("quillo: cannot replay: ") + e.what());
        return false;
    }
    options_.seed = replay_->seed;
    options_.deltaTime = replay_->deltaTime;
    options_.width = replay_->screenWidth;
    options_.height = replay_->screenHeight;
    return true;
}

bool Session::PrepareFolders() {
    if (!options_.dataDir.empty())
        engine::Application::SetDataDirectoryOverride(std::filesystem::path(options_.dataDir));
    if (!options_.assetsOverlay.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options_.assetsOverlay, ec)) {
            engine::Log::Error("quillo: the assets overlay '" + options_.assetsOverlay + "' is not a folder");
            return false;
        }
        engine::ResourcesSettings resources;
        resources.overlayRoot = options_.assetsOverlay;
        engine::Resources::SetDefaultSettings(resources);
    }
    if (!options_.screenshotsDir.empty()) std::filesystem::create_directories(options_.screenshotsDir);
    return true;
}

void Session::StartEngine() {
    engine::EngineSettings settings;
    settings.randomSeed = options_.seed;
    engine::Engine& engine = engine_.emplace(settings);
    feed_ = &PointerFeed::Attach(engine);
#ifdef __EMSCRIPTEN__
    // The page's canvas always shows the game; a headless run keeps its fixed frame time and size.
    engine::WebDriverSettings webSettings;
    if (options_.headless) {
        webSettings.width = options_.width;
        webSettings.height = options_.height;
        webSettings.fixedDeltaTime = options_.deltaTime;
    }
    window_.emplace(engine, webSettings);
#else
    if (!options_.headless && HasDisplay()) {
        try {
            engine::WindowDriverSettings windowSettings;
            windowSettings.width = options_.width;
            windowSettings.height = options_.height;
            window_.emplace(engine, windowSettings);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("quillo: no window (") + e.what() + "), running headless");
        }
    }
#endif
    if (!window_)
        headless_.emplace(engine, engine::HeadlessDriverSettings{options_.width, options_.height, options_.deltaTime});

    engine::AudioSystem& audio = engine.Module<engine::AudioSystem>();
    audio.SetMuted(options_.mute);
    // Headless time is not real time, so only a window plays to the device.
    if (window_) audio.OpenDevice();
    if (!options_.audioOut.empty()) audio.StartCapture();
}

bool Session::LoadMainScene() {
    engine::LoadScene(*engine_, "Main", engine::Resources::Default());
    SwitchAdsByKey(*engine_);
    Main* found = FindMain(*engine_);
    if (!found) {
        engine::Log::Error("quillo: the Main scene has no Main component");
        return false;
    }
    main_ = found;
#ifdef __EMSCRIPTEN__
    playing = found;
#endif
    return true;
}

void Session::ConnectInput() {
    if (replay_) {
        feed_->SetSource(std::make_unique<ReplaySource>(*replay_));
    } else if (options_.autoplay) {
        feed_->SetSource(std::make_unique<AutoplayBot>(*main_));
    } else if (window_) {
#ifdef __EMSCRIPTEN__
        feed_->SetSource(std::make_unique<PointerInputSource>(window_->Pointers()));
#else
        feed_->SetSource(std::make_unique<SdlPointerSource>(*engine_));
#endif
    }
    recording_.seed = options_.seed;
    recording_.deltaTime = options_.deltaTime;
    if (!options_.recordFile.empty()) feed_->SetRecording(&recording_);
    reporter_.emplace(*main_);
}

bool Session::Frame() {
    if (FrameLimitReached()) return false;
    const Stepped stepped = StepEngine();
    if (stepped != Stepped::Ran) return stepped == Stepped::Idle;
    ++ran_;
    const std::optional<ResultReporter::Result> result = ReportResult();
    SaveScreenshots(result);
    if (ContentFailed()) {
        // Headless runs stop at a content error; a window stays open on the empty scene.
        if (!window_) return false;
        ShowSkyOnly();
    }
    return !LevelsDone();
}

int Session::Finish() {
    const bool played = !ContentFailed();
    if (!options_.screenshotFile.empty()) SaveScreen(*engine_, options_.screenshotFile);
    const bool recorded = SaveRecording();
    const bool sounded = SaveSound();
    engine::Log::Info("quillo: ran " + std::to_string(ran_) + " frames " + (window_ ? "in a window" : "headless") +
                      ", " + std::to_string(reporter_->ResultCount()) + " level results");
    return played && recorded && sounded ? 0 : 1;
}

bool Session::FrameLimitReached() const {
    // A window runs until it closes, a run of levels until they are done.
    const int limit = options_.frames >= 0 ? options_.frames : (window_ || options_.levels > 0) ? -1 : 600;
    return limit >= 0 && ran_ >= limit;
}

Session::Stepped Session::StepEngine() {
    if (!window_) {
        engine_->Step(replay_ ? replay_->DeltaTimeOf(engine_->GetTime().frameCount + 1) : options_.deltaTime);
        return Stepped::Ran;
    }
#ifdef __EMSCRIPTEN__
    if (!window_->Frame()) return Stepped::Idle;  // hidden page or lost context: nothing stepped
#else
    if (!window_->Frame()) return Stepped::Closed;
#endif
    return engine_->Paused() ? Stepped::Idle : Stepped::Ran;
}

std::optional<ResultReporter::Result> Session::ReportResult() {
    std::optional<ResultReporter::Result> result = reporter_->Poll();
    if (result) {
        std::printf("%s\n", result->Line().c_str());
        std::fflush(stdout);
    }
    return result;
}

void Session::SaveScreenshots(const std::optional<ResultReporter::Result>& result) {
    if (options_.screenshotsDir.empty()) return;
    const std::filesystem::path dir(options_.screenshotsDir);
    if (options_.every > 0 && ran_ % options_.every == 0) SaveScreen(*engine_, dir / Numbered("frame", ran_));
    if (result) SaveScreen(*engine_, dir / Numbered("result", result->number));
}

void Session::ShowSkyOnly() {
    if (sceneCleared_) return;
    sceneCleared_ = true;
    if (const Main* main = main_.Get()) ClearScene(*engine_, *main);
}

bool Session::LevelsDone() const {
    return options_.levels > 0 && reporter_->ResultCount() >= options_.levels && reporter_->NextLevelLoaded();
}

bool Session::SaveRecording() {
    if (options_.recordFile.empty()) return true;
    recording_.screenWidth = engine::Screen::Width();
    recording_.screenHeight = engine::Screen::Height();
    const auto error = recording_.Save(options_.recordFile);
    if (error)
        engine::Log::Error("quillo: cannot write the recording '" + options_.recordFile + "': " + error->message);
    return !error;
}

bool Session::SaveSound() {
    if (options_.audioOut.empty()) return true;
    const auto error = engine_->Module<engine::AudioSystem>().Capture()->Save(options_.audioOut);
    if (error) engine::Log::Error("quillo: cannot write the sound file '" + options_.audioOut + "': " + error->message);
    return !error;
}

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

int GameApp::Run(const Options& options) {
    auto session = std::make_unique<Session>(options);
    if (!session->LoadReplay() || !session->PrepareFolders()) return 1;
    RegisterAllTypes();
    session->StartEngine();
    if (!session->LoadMainScene()) return 1;
    session->ConnectInput();
#ifdef __EMSCRIPTEN__
    // The session stays for the page's life: the engine keeps the last frame on the canvas.
    Window::RunLoop([run = session.release()] {
        if (run->Frame()) return true;
        QuilloReportExit(run->Finish());
        return false;
    });
#else
    while (session->Frame()) {
    }
    return session->Finish();
#endif
}
