// bench_simulate: the game's simulation alone (no renderer, no GL context: input, physics, the
// driver's tick, coroutines) with the autoplay bot on Level0, as frame_bench's simulated case,
// timed by the program itself so that the same code runs natively and in a browser. Prints one
// line: "simulated frame: Level0, F frames x R scenes, mean M us, best scene B us".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "app/RegisterAllTypes.h"
#include "game/Main.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Screen.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 900;
constexpr int kScenes = 5;

/// Seconds per frame of one fresh scene's first kFrames frames (the scene built outside the timing).
double PlayScene() {
    engine::EngineSettings settings;
    settings.randomSeed = 1;
    engine::Engine engine(settings);
    engine.Prefs().SetInt(Main::kLevelIndexKey, 0);
    PointerFeed& feed = PointerFeed::Attach(engine);
    engine::Screen::SetSize(1080, 1920);
    engine::LoadScene(engine, "Main", engine::Resources::Default());
    for (const auto& root : engine.Roots())
        if (Main* main = root->GetComponent<Main>()) feed.SetSource(std::make_unique<AutoplayBot>(*main));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Step(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
}

}  // namespace

int main() {
    engine::Log::SetStderrEnabled(false);  // the scene's own lines would only slow the timing
    RegisterAllTypes();
    std::vector<double> perFrame;
    for (int i = 0; i < kScenes; ++i) perFrame.push_back(PlayScene());
    double sum = 0.0;
    for (double s : perFrame) sum += s;
    std::printf("simulated frame: Level0, %d frames x %d scenes, mean %.1f us, best scene %.1f us\n", kFrames, kScenes,
                1e6 * sum / kScenes, 1e6 * *std::min_element(perFrame.begin(), perFrame.end()));
    std::fflush(stdout);
    return 0;
}
