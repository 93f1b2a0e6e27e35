// Baking a glyph atlas of the UI font (printable ASCII with the HUD's outline of 0.12 of the line)
// at the label's line heights on a 540 x 960 and a 1170 x 2532 screen (0.045 of the height) and at
// 200 pixels, against drawing a laid-out line ("Level 12", the atlas cached) into an overlay batch
// at the larger size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Font.h"
#include "platform/render/OverlayBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

int Outline(int size) { return static_cast<int>(std::lround(0.12f * static_cast<float>(size))); }

std::string FontBytes() {
    std::ifstream in(engine::Resources::Default().Resolve("Fonts/Hud", {".ttf"}), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_BakeAtlas(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::string bytes = FontBytes();
    for (auto _ : state) {
        // A font of its own each time, so that every iteration bakes.
        state.PauseTiming();
        engine::Font font(bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(font.AtlasFor(size, Outline(size)));
    }
}

void BM_DrawCachedLine(benchmark::State& state) {
    engine::Screen::SetSize(1170, 2532);
    engine::Engine engine;
    engine::GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* label = engine.CreateGameObject("Label", canvas);
    auto* rect = label->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0.2f, 0.925f});
    rect->SetAnchorMax({0.8f, 0.97f});
    rect->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<engine::Text>();
    text->SetFont(engine::Resources::Default().LoadFont("Fonts/Hud"));
    text->SetText("Level 12");
    text->SetOutlineWidth(0.12f);
    engine::OverlayBatch batch;
    for (auto _ : state) {
        batch.Reset(1170, 2532);
        text->Draw(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
    state.SetLabel(std::to_string(batch.Vertices().size()) + " vertices");
}

BENCHMARK(BM_BakeAtlas)->Arg(43)->Arg(113)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawCachedLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
