// Frame loop overhead: one engine frame with N ticked scripts, against a bare loop of the same
// virtual calls (the floor any frame loop pays); with a sequence per script, against the same loop
// that also resumes each sequence straight from its handle.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"

namespace {

class Spinner : public engine::Script {
public:
    void Update() override {
        auto& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + engine::Vec3(0.001f, 0, 0));
    }
};

// The timed bodies are never inlined, so that callgrind can count them alone
// (--toggle-collect='*Timed*').
[[gnu::noinline]] void TimedEngineFrame(engine::Engine& e) { e.Step(1.0f / 60.0f); }

[[gnu::noinline]] void TimedBareLoop(const std::vector<engine::Script*>& scripts) {
    for (auto* s : scripts) s->Update();
}

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.CreateGameObject("s")->AddComponent<Spinner>();
    for (auto _ : state) TimedEngineFrame(e);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(1000);

// Peer: the same scripts' Update called directly from a vector.
void BM_BareVirtualLoop(benchmark::State& state) {
    engine::Engine e;
    std::vector<engine::Script*> scripts;
    for (int i = 0; i < state.range(0); ++i) scripts.push_back(e.CreateGameObject("s")->AddComponent<Spinner>());
    for (auto _ : state) TimedBareLoop(scripts);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareVirtualLoop)->Arg(1000);

engine::Co Ticker() {
    for (;;) co_await engine::NextFrame();
}

void BM_EngineFrameWithSequences(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.CreateGameObject("s")->AddComponent<Spinner>()->StartCoroutine(Ticker());
    for (auto _ : state) TimedEngineFrame(e);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrameWithSequences)->Arg(1000);

[[gnu::noinline]] void TimedBareLoopWithSequences(const std::vector<engine::Script*>& scripts,
                                                  std::vector<engine::Co>& sequences) {
    for (auto* s : scripts) s->Update();
    for (auto& co : sequences) co.GetHandle().resume();
}

// Peer: the scripts' Update and a resume of each one's sequence, from two vectors.
void BM_BareVirtualLoopWithSequences(benchmark::State& state) {
    engine::Engine e;
    std::vector<engine::Script*> scripts;
    std::vector<engine::Co> sequences;
    for (int i = 0; i < state.range(0); ++i) {
        scripts.push_back(e.CreateGameObject("s")->AddComponent<Spinner>());
        sequences.push_back(Ticker());
    }
    for (auto _ : state) TimedBareLoopWithSequences(scripts, sequences);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareVirtualLoopWithSequences)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
