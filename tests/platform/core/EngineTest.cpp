/*
 * Steps an engine by hand with chosen frame times and checks what runs in which frame: script
 * updates, coroutines, fixed steps, modules, pauses and work finished on another thread. The
 * coroutines write marks or text into containers owned by the test, and the order of those entries
 * is what gets compared. They hold references to these containers, so the containers must outlive
 * the sequences. Frame numbers start at 0 before the first step, which is also when a started
 * coroutine runs up to its first wait.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/core/Script.h"

namespace {

using engine::Co;
using engine::GameObject;
using engine::LogLevel;

// Counts its updates and can throw from each one. The count goes up before the throw, so a failing
// update is counted too.
class Host : public engine::Script {
public:
    bool throwInUpdate = false;
    int updates = 0;
    void Update() override {
        ++updates;
        if (throwInUpdate) throw std::runtime_error("boom in update");
    }
};

class EngineTest : public ::testing::Test {
protected:
    Host* MakeHost(const char* name = "host") { return engine_.CreateGameObject(name)->AddComponent<Host>(); }
    std::int64_t Frame() const { return engine_.GetTime().frameCount; }
    engine::Engine engine_;
};

Co WaitTwoSeconds(std::vector<std::int64_t>& marks, const engine::Engine& e) {
    marks.push_back(e.GetTime().frameCount);
    co_await engine::Seconds(2.0f);
    marks.push_back(e.GetTime().frameCount);
}

TEST_F(EngineTest, SecondsWaitResumesOnTheFirstStepAtWhichTheTimeHasPassed) {
    struct Case {
        float dt;
        std::int64_t resumeFrame;
    };
    // 0.02 s frames reach 2 s on frame 100 (summed floats fall a hair short); 0.3 s frames on frame 7;
    // 0.5 s frames are clamped to 1/3 s of game time, so frame 6.
    const Case cases[] = {{0.02f, 100}, {0.3f, 7}, {0.5f, 6}};
    for (const auto& c : cases) {
        // A new engine per case starts both the frame count and the game time at zero.
        engine::Engine e;
        Host* host = e.CreateGameObject("h")->AddComponent<Host>();
        std::vector<std::int64_t> marks;
        host->StartCoroutine(WaitTwoSeconds(marks, e));
        ASSERT_EQ(marks, (std::vector<std::int64_t>{0})) << "runs at once up to its first wait";
        while (marks.size() < 2 && e.GetTime().frameCount < 1000) e.Step(c.dt);
        EXPECT_EQ(marks.back(), c.resumeFrame) << "dt " << c.dt;
        EXPECT_EQ(e.RunningCoroutineCount(), 0u);
    }
}

Co Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await engine::NextFrame();
    // Frame 1 is at 0.05 s, so the 0.1 s wait that follows ends at 0.15 s, in frame 3.
    log.push_back("inner after frame");
    co_await engine::Seconds(0.1f);
    log.push_back("inner end");
}

Co Outer(std::vector<std::string>& log, const engine::Engine& e) {
    log.push_back("outer start " + std::to_string(e.GetTime().frameCount));
    // The nested sequence starts at once in the same call, which is why "inner start" is logged in
    // frame 0.
    co_await Inner(log);
    log.push_back("outer resumed " + std::to_string(e.GetTime().frameCount));
    co_await engine::NextFrame();
    log.push_back("outer end " + std::to_string(e.GetTime().frameCount));
}

TEST_F(EngineTest, NestedSequencesRunInsideTheirParent) {
    std::vector<std::string> log;
    MakeHost()->StartCoroutine(Outer(log, engine_));
    EXPECT_EQ(log, (std::vector<std::string>{"outer start 0", "inner start"}));
    for (int i = 0; i < 10; ++i) engine_.Step(0.05f);
    // Frame 1: inner after frame; frame 3: 0.1 s later inner ends and the parent goes on at once.
    EXPECT_EQ(log, (std::vector<std::string>{"outer start 0", "inner start", "inner after frame", "inner end",
                                             "outer resumed 3", "outer end 4"}));
}

// Counts once when started and once per frame after that, for as long as its owner lives.
Co Forever(int& steps) {
    for (;;) {
        ++steps;
        co_await engine::NextFrame();
    }
}

Co Waiting(bool& finished) {
    co_await engine::Seconds(1.0f);
    finished = true;
}

TEST_F(EngineTest, SequencesEndWithTheirOwner) {
    Host* host = MakeHost();
    int steps = 0;
    bool finished = false;
    host->StartCoroutine(Forever(steps));
    host->StartCoroutine(Waiting(finished));
    engine_.Step(0.1f);
    engine_.Step(0.1f);
    // One from the start and two from the steps.
    EXPECT_EQ(steps, 3);
    engine_.Destroy(&host->GetGameObject());
    engine_.Step(0.1f);  // still alive this frame
    EXPECT_EQ(steps, 4);
    // Runs well past the one-second wait, so a flag that is still false shows the sequence was
    // dropped and not merely late.
    for (int i = 0; i < 20; ++i) engine_.Step(0.1f);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(finished);
    EXPECT_EQ(engine_.RunningCoroutineCount(), 0u);
}

// The tag is taken by value because the coroutine outlives the call: a reference to the temporary
// string made from a literal would dangle after the first wait.
Co Steps(std::vector<std::string>& log, std::string tag, int frames) {
    for (int i = 0; i < frames; ++i) {
        log.push_back(tag + std::to_string(i));
        co_await engine::NextFrame();
    }
}

// Starts a sequence on host from its destructor, which runs when the frame holding it goes.
struct StartsOnTheWayOut {
    std::vector<std::string>& log;
    Host* host;
    // Starts a coroutine while the engine is removing another one, so the engine must cope with
    // its set of sequences growing at that moment. The host has to be alive then.
    ~StartsOnTheWayOut() { host->StartCoroutine(Steps(log, "late", 2)); }
};

Co Holds(std::vector<std::string>& log, Host* other) {
    // Lives in the coroutine's frame. The loop below never ends, so its destructor runs only when
    // the engine discards the sequence.
    StartsOnTheWayOut guard{log, other};
    for (;;) co_await engine::NextFrame();
}

Co Spawns(std::vector<std::string>& log, Host* host) {
    co_await engine::NextFrame();
    // The new sequence runs to its first wait inside this call, so "spawned0" is logged before
    // "spawner end".
    host->StartCoroutine(Steps(log, "spawned", 2));
    log.push_back("spawner end");
}

TEST_F(EngineTest, SequencesKeepTheirOrderAsSomeEndAndOthersStart) {
    std::vector<std::string> log;
    Host* host = MakeHost();
    Host* doomed = MakeHost("doomed");
    host->StartCoroutine(Steps(log, "a", 1));
    doomed->StartCoroutine(Holds(log, host));
    host->StartCoroutine(Spawns(log, host));
    host->StartCoroutine(Steps(log, "b", 3));
    // Only requests removal: the doomed host and its sequence still take part in the next step.
    engine_.Destroy(&doomed->GetGameObject());
    engine_.Step(0.1f);  // a ends; the spawner starts a sequence, which runs at once, then ends
    // a0 and b0 come from the starts. In the step, the spawner was started before b, so its two
    // entries precede b1.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "spawned0", "spawner end", "b1"}));
    log.clear();
    engine_.Step(0.1f);  // the doomed host's sequence goes, and its frame starts one more
    // The older b goes before the newer spawned sequence, and late0 follows because the guard is
    // destroyed after both have run.
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "spawned1", "late0"}));
    log.clear();
    engine_.Step(0.1f);
    engine_.Step(0.1f);
    // The first of these steps logs late1, and the second lets that sequence run to its end, so
    // none is left.
    EXPECT_EQ(log, (std::vector<std::string>{"late1"}));
    EXPECT_EQ(engine_.RunningCoroutineCount(), 0u);
}

Co Throws(const engine::Engine&) {
    co_await engine::NextFrame();
    throw std::runtime_error("boom in sequence");
}

Co CatchesNested(std::string& caught, const engine::Engine& e) {
    try {
        // An exception in the nested sequence comes out of this co_await, so it can be caught here
        // like one from a plain call and is not logged by the engine.
        co_await Throws(e);
    } catch (const std::runtime_error& ex) {
        caught = ex.what();
    }
}

TEST_F(EngineTest, ExceptionsAreLoggedAndTheLoopGoesOn) {
    engine::LogCapture capture;
    Host* bad = MakeHost("bad");
    Host* good = MakeHost("good");
    bad->throwInUpdate = true;
    bad->StartCoroutine(Throws(engine_));
    std::string caught;
    good->StartCoroutine(CatchesNested(caught, engine_));
    for (int i = 0; i < 3; ++i) engine_.Step(0.02f);

    EXPECT_EQ(bad->updates, 3) << "a throwing script is still ticked next frame";
    EXPECT_EQ(good->updates, 3);
    EXPECT_EQ(caught, "boom in sequence") << "a nested sequence's exception reaches its parent";
    auto errors = capture.Messages(LogLevel::Error);
    // Three from Update, one for each step, and one from the coroutine on bad. The sequence caught
    // on good adds none.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Exception in Update on 'bad': boom in update");
    // Follows the Update error of the same frame, because scripts are updated before waiting
    // coroutines resume.
    EXPECT_EQ(errors[1], "Exception in a coroutine on 'bad': boom in sequence");
    EXPECT_EQ(errors[2], "Exception in Update on 'bad': boom in update");
}

class FixedCounter : public engine::EngineModule {
public:
    // Module<M>() builds the module on first use and passes it the engine, so each module here has
    // a constructor taking one.
    explicit FixedCounter(engine::Engine&) {}
    void FixedStep(float dt) override {
        ++steps;
        lastDt = dt;
    }
    int steps = 0;
    float lastDt = 0;
};

TEST_F(EngineTest, TimeIsClampedAndFixedStepsKeepUp) {
    auto& counter = engine_.Module<FixedCounter>();
    // A second request returns the module already made.
    EXPECT_EQ(&engine_.Module<FixedCounter>(), &counter);
    for (int i = 0; i < 50; ++i) engine_.Step(0.02f);
    EXPECT_EQ(counter.steps, 50);
    EXPECT_EQ(counter.lastDt, 0.02f);
    for (int i = 0; i < 10; ++i) engine_.Step(0.05f);  // 2.5 steps a frame on average
    // Ten frames of 0.05 s are 0.5 s, or 25 fixed steps of 0.02 s. Time left over in one frame
    // counts toward the next.
    EXPECT_EQ(counter.steps, 75);

    engine_.Step(2.0f);  // a stall: game time moves 1/3 s, at most 8 fixed steps run
    EXPECT_FLOAT_EQ(engine_.GetTime().deltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine_.GetTime().unscaledDeltaTime, 2.0f);
    // A third of a second would hold 16 fixed steps, but the limit of 8 applies: 75 + 8 = 83.
    EXPECT_EQ(counter.steps, 83);
    EXPECT_EQ(engine_.GetTime().frameCount, 61);
}

// Counts fixed steps and writes down what it hears of pauses.
class PauseListener : public engine::EngineModule {
public:
    explicit PauseListener(engine::Engine&) {}
    void FixedStep(float) override { ++fixedSteps; }
    void OnPause() override { heard += "pause "; }
    void OnResume() override { heard += "resume "; }
    int fixedSteps = 0;
    std::string heard;
};

TEST_F(EngineTest, APausedEngineRunsNoFrameAndTheFrameAfterItDoesNotCountThePause) {
    auto& listener = engine_.Module<PauseListener>();
    Host* host = MakeHost();
    std::vector<std::int64_t> marks;
    host->StartCoroutine(WaitTwoSeconds(marks, engine_));
    engine_.Step(0.02f);
    // Different from the first frame's length, so the check after the resume can tell that the
    // latest frame time is repeated.
    engine_.Step(0.025f);
    const engine::Time before = engine_.GetTime();
    const int updates = host->updates;
    const int fixedSteps = listener.fixedSteps;

    engine_.SetPaused(true);
    engine_.SetPaused(true);  // already paused: heard once
    EXPECT_TRUE(engine_.Paused());
    for (int i = 0; i < 100; ++i) engine_.Step(0.1f);
    engine_.StepSeconds(5.0f, 0.1f);  // returns instead of waiting for ever
    EXPECT_EQ(engine_.GetTime().frameCount, before.frameCount);
    // Exact equality: ignored steps must not add even a rounding error.
    EXPECT_EQ(engine_.GetTime().time, before.time);
    EXPECT_EQ(engine_.GetTime().unscaledTime, before.unscaledTime);
    EXPECT_EQ(host->updates, updates);
    EXPECT_EQ(listener.fixedSteps, fixedSteps) << "physics stands still";

    engine_.SetPaused(false);
    // The 30 s are discarded and the last frame time before the pause, 0.025 s, takes their place,
    // for scaled and unscaled time alike.
    engine_.Step(30.0f);  // what a driver measures since the last frame: the pause included
    EXPECT_EQ(engine_.GetTime().unscaledDeltaTime, 0.025f) << "the frame before the pause, again";
    EXPECT_EQ(engine_.GetTime().deltaTime, 0.025f);
    EXPECT_DOUBLE_EQ(engine_.GetTime().time, before.time + 0.025f);
    engine_.Step(0.05f);
    EXPECT_EQ(engine_.GetTime().deltaTime, 0.05f) << "only the first frame after the resume";
    EXPECT_EQ(listener.heard, "pause resume ");

    // The sequence's two seconds are game time: the pause did not shorten them.
    EXPECT_EQ(marks.size(), 1u);
    while (marks.size() < 2 && engine_.GetTime().frameCount < 1000) engine_.Step(0.05f);
    // The wait ends on the first frame at or after 2 s of game time, so the clock can be off by at
    // most about one step of 0.05 s.
    EXPECT_NEAR(engine_.GetTime().time, 2.0, 0.05);

    // Before any frame there is no frame time to repeat: the first frame counts what it is given.
    engine::Engine fresh;
    fresh.SetPaused(true);
    fresh.SetPaused(false);
    fresh.Step(0.02f);
    EXPECT_EQ(fresh.GetTime().deltaTime, 0.02f);
}

// Creates many modules from its own hook, as a first use of Module<M>() inside a callback does.
template <int N>
class Spawner : public engine::EngineModule {
public:
    explicit Spawner(engine::Engine& e) : e_(e) {}
    void ProcessEvents() override {
        ++calls;
        // Each N is a type of its own and so a separate module. The compile-time test ends the
        // chain at 20; with a plain if, the compiler would keep instantiating Spawner without end.
        if constexpr (N < 20) e_.Module<Spawner<N + 1>>();
    }
    int calls = 0;

private:
    engine::Engine& e_;
};

TEST_F(EngineTest, AModuleAddedDuringAPhaseJoinsFromTheNextPhase) {
    auto& first = engine_.Module<Spawner<0>>();
    engine_.Step(0.02f);
    EXPECT_EQ(first.calls, 1);
    // Fatal, because the next check dereferences the pointer.
    ASSERT_NE(engine_.FindModule<Spawner<1>>(), nullptr);
    // The first step created this module while ProcessEvents was being called, so its own hook has
    // to wait for the second step.
    EXPECT_EQ(engine_.FindModule<Spawner<1>>()->calls, 0);
    engine_.Step(0.02f);
    EXPECT_EQ(engine_.FindModule<Spawner<1>>()->calls, 1);
}

TEST_F(EngineTest, WorkerCompletionsRunOnTheMainThreadInOrder) {
    std::vector<int> order;
    // Atomic because the worker thread writes it.
    std::atomic<bool> onWorker{false};
    const auto mainThread = std::this_thread::get_id();
    // The index is captured by value at both levels, since the loop variable is gone by the time
    // the jobs and their completions run.
    for (int i = 0; i < 3; ++i)
        engine_.FileWorker().Run([&, i] {
            if (std::this_thread::get_id() != mainThread) onWorker = true;
            engine_.Dispatcher().Post([&, i] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                // Touched only by completions, which run on the main thread, so the vector needs
                // no lock.
                order.push_back(i);
            });
        });
    // Waits for the jobs alone. Their completions are posted but stay queued until the next step.
    engine_.FileWorker().WaitIdle();
    EXPECT_TRUE(order.empty()) << "completions wait for the frame";
    engine_.Step(0.02f);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(EngineShutdownTest, QueuedFileWorkAndItsCompletionsFinishFirst) {
    // Declared before the engine's scope, like job, because completions still write to it while
    // the engine shuts down.
    std::vector<int> done;
    std::function<void(int)> job;  // outlives the engine, whose shutdown still calls it
    {
        engine::Engine e;
        // Each completion queues the next job, as a write queue does.
        job = [&](int i) {
            // Captures the engine by reference and is still called during its destruction, so the
            // worker and the dispatcher must stay usable until the chain has ended.
            e.FileWorker().Run([&, i] {
                e.Dispatcher().Post([&, i] {
                    done.push_back(i);
                    if (i < 3) job(i + 1);
                });
            });
        };
        // Only the first job is queued here and no step is taken, so the other three are queued
        // and run while the engine is being destroyed at the end of this scope.
        job(0);
    }
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
}

TEST(RandomTest, SameSeedSameSequenceWithinRange) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float va = a.Range(2.0f, 5.0f);
        EXPECT_EQ(va, b.Range(2.0f, 5.0f));
        EXPECT_GE(va, 2.0f);
        EXPECT_LE(va, 5.0f);
        // A single differing draw in a hundred is enough; two seeds may agree now and then.
        if (va != c.Range(2.0f, 5.0f)) differs = true;
        // The integer range leaves out its upper bound, giving 0, 1 or 2. The other two generators
        // draw as well, to keep all three at the same point in their sequences.
        int n = a.Range(0, 3);
        b.Range(0, 3);
        c.Range(0, 3);
        EXPECT_TRUE(n >= 0 && n < 3);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
