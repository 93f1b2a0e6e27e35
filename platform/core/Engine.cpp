#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"
#include "platform/core/TreeWalk.h"

namespace engine {

namespace {
// One slot per thread. Each engine remembers the value it replaced and puts it back when it goes,
// so engines nested on a thread must be destroyed in the reverse order of their construction.
thread_local Engine* gCurrent = nullptr;

// Float frame deltas summed in double fall a hair short of round figures (50 x 0.02f < 1 s).
constexpr double kTimeTolerance = 1e-5;

constexpr const char* kDestroyInstead = "make the change before the destroy, or outside the tree being destroyed";

// An object counts as within itself. A null object is within nothing, which is how CheckGrow tells
// the scene's root list from the inside of a walked tree.
bool Within(const GameObject* object, const GameObject* root) {
    for (const GameObject* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

/// A walk for messages: "destroying 'Root'", "drawing the scene".
std::string Doing(const char* doing, const GameObject* root) {
    return root ? std::string(doing) + " '" + root->Name() + "'" : std::string(doing);
}
}  // namespace

// settings_ is declared before random_, so the seed is read from the member that already holds the
// settings; the parameter has been moved from by then.
Engine::Engine(EngineSettings settings) : settings_(std::move(settings)), random_(settings_.randomSeed) {
    time_.fixedDeltaTime = settings_.fixedDeltaTime;
    time_.maximumDeltaTime = settings_.maximumDeltaTime;
    previousCurrent_ = gCurrent;
    gCurrent = this;
}

Engine::~Engine() {
    // Let queued file work and its completions finish, so nothing written is lost at shutdown.
    if (worker_) {
        // A completion run by Drain may queue more file work, which may post another completion.
        // The loop ends only when the worker is idle and the dispatcher has nothing left.
        for (;;) {
            worker_->WaitIdle();
            if (dispatcher_.Empty()) break;
            dispatcher_.Drain();
        }
    }
    // Suspended sequences go before the scene, while objects their local variables may point to
    // still exist.
    coroutines_.clear();
    {
        // A hook that made a root now would be the one popped next, without its hooks.
        TreeWalk walk(*this, nullptr, "shutting down", TreeWalk::kMove | TreeWalk::kGrow,
                      "make scene changes before the engine goes");
        // Roots go last to first. Each stays in roots_ while its hooks run and is freed by
        // pop_back; as the walk refuses growth, back() is still the same object at that point.
        while (!roots_.empty()) {
            GameObject& root = *roots_.back();
            DestroyTree(root);
            roots_.pop_back();
        }
    }
    // The hooks above may have queued file work again, so the worker is waited for once more
    // before it is dropped.
    if (worker_) worker_->WaitIdle();
    worker_.reset();
    // Modules outlive the scene because DestroyTree still reports disabled components to them. The
    // current engine is restored last, so hooks and module destructors can still reach this one
    // through Current().
    modules_.clear();
    moduleIndex_.clear();
    gCurrent = previousCurrent_;
}

Engine& Engine::Current() {
    QUILLO_ASSERT(gCurrent, "no engine on this thread: construct an engine::Engine first");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() { return gCurrent; }

GameObject* Engine::CreateGameObject(std::string name, GameObject* parent) {
    if (parent && &parent->GetEngine() != this)
        throw std::invalid_argument("Engine::CreateGameObject: the parent belongs to another engine");
    // Both refusals come before anything is made, so a throw leaves the scene as it was.
    CheckGrow(parent, "Engine::CreateGameObject");
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name)));
    GameObject* raw = object.get();
    // parent_ and the owning list are two halves of one link and must agree: Within climbs by the
    // first, DestroyTree descends by the second.
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(object));
    NoteTreeChange();
    raw->RefreshActive();
    return raw;
}

GameObject* Engine::FindRoot(std::string_view name) const {
    for (const auto& root : roots_)
        if (root->Name() == name) return root.get();
    return nullptr;
}

void Engine::Destroy(Object* object) {
    // Null, dead and already queued objects are ignored, so destroying the same object twice in a
    // frame sends its hooks once.
    if (!object || !object->IsAlive() || object->destroyRequested_) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Engine::Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    object->destroyRequested_ = true;
    // Held as a Ref, so the entry simply turns empty if the object is freed earlier, for example
    // together with its parent.
    pendingDestroys_.emplace_back(object);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    CheckDestroy(*object);
    DestroyNow(*object);
}

// Searches from the newest walk back. Each bit in refusing must be refused by the walk, so 0
// matches any walk. A walk without a root holds the whole scene, but not what was made during it:
// with firstNew 10, serial 9 is held and serial 12 is not.
const Engine::Walk* Engine::WalkHolding(const GameObject& object, unsigned refusing) const {
    for (auto it = walks_.rbegin(); it != walks_.rend(); ++it)
        if ((it->refused & refusing) == refusing && object.serial_ < it->firstNew &&
            (!it->root || Within(&object, it->root)))
            return &*it;
    return nullptr;
}

void Engine::CheckMove(const GameObject& object, const char* what) const {
    if (const Walk* walk = WalkHolding(object, TreeWalk::kMove))
        throw std::logic_error(std::string(what) + ": '" + object.Name() + "' cannot move while the engine is " +
                               Doing(walk->doing, walk->root) + "; " + walk->instead);
}

void Engine::CheckGrow(const GameObject* parent, const char* what) const {
    for (auto it = walks_.rbegin(); it != walks_.rend(); ++it) {
        if (!(it->refused & TreeWalk::kGrow)) continue;
        // With a null parent Within is false, so a walk over one tree still lets new scene roots
        // appear, while a walk without a root refuses them.
        if (it->root && !Within(parent, it->root)) continue;
        const std::string where = parent ? "'" + parent->Name() + "'" : std::string("the scene");
        throw std::logic_error(std::string(what) + ": " + where +
                               " cannot gain children or components while the engine is " + Doing(it->doing, it->root) +
                               "; " + it->instead);
    }
}

void Engine::CheckDestroy(const GameObject& object) const {
    if (walks_.empty()) return;
    // Every object of the tree: one of them may be held even when object is new.
    std::vector<const GameObject*> stack{&object};
    // Going through the whole tree also catches the destruction of an ancestor of the object being
    // walked.
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        // Passing 0 asks for any walk at all, even one that permits moving and growing, such as
        // the fixed step.
        if (const Walk* walk = WalkHolding(*o, 0))
            throw std::logic_error("Engine::DestroyImmediate: '" + o->Name() + "' cannot go while the engine is " +
                                   Doing(walk->doing, walk->root) +
                                   "; use Engine::Destroy, which takes effect at the end of the frame");
        for (const auto& child : o->children_) stack.push_back(child.get());
    }
}

void Destroy(GameObject* object) {
    if (object) object->GetEngine().Destroy(object);
}

void Destroy(Component* component) {
    if (component) component->GetEngine().Destroy(component);
}

void Engine::AddModule(std::type_index type, std::unique_ptr<EngineModule> module) {
    // The index points at the module itself, not at its slot, so it stays valid when modules_
    // grows and moves its unique_ptrs.
    moduleIndex_[type] = module.get();
    modules_.push_back(std::move(module));
}

BackgroundWorker& Engine::FileWorker() {
    if (!worker_) worker_ = std::make_unique<BackgroundWorker>();
    return *worker_;
}

PlayerPrefs& Engine::Prefs() {
    if (!prefs_) {
        PlayerPrefsSettings s;
        s.file = settings_.prefsFile.empty() ? Application::PersistentDataPath() / "prefs.json" : settings_.prefsFile;
        prefs_ = std::make_unique<PlayerPrefs>(std::move(s));
    }
    return *prefs_;
}

// Must be called while an exception is being handled: the bare throw raises that one again to find
// its type, and without one it would end the program. Anything not derived from std::exception
// keeps the default message.
void Engine::LogCurrentException(std::string_view what, const GameObject* object) {
    std::string where = object ? " on '" + object->Name() + "'" : std::string();
    std::string message = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    Log::Error("Exception in " + std::string(what) + where + ": " + message);
}

void Engine::Step(float realDeltaSeconds) {
    if (paused_) return;
    // 1. Time. The pause is not made up: the frame after it is as long as the one before.
    float real = std::max(0.0f, realDeltaSeconds);
    if (resumed_ && time_.frameCount > 0) real = time_.unscaledDeltaTime;
    resumed_ = false;
    time_.unscaledDeltaTime = real;
    time_.deltaTime = std::min(real, time_.maximumDeltaTime);
    time_.time += time_.deltaTime;
    time_.unscaledTime += real;
    time_.frameCount += 1;

    // 2. Fixed steps.
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    const double fixed = time_.fixedDeltaTime;
    while (fixedAccumulator_ >= fixed - kTimeTolerance && steps < settings_.maxFixedStepsPerFrame) {
        ForEachModule(
            "FixedStep", [&](EngineModule& m) { m.FixedStep(time_.fixedDeltaTime); }, "running the fixed step");
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    if (fixedAccumulator_ >= fixed) fixedAccumulator_ = std::fmod(fixedAccumulator_, fixed);
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

    // 3. Completions from other threads.
    dispatcher_.Drain();
    // 4. Input and UI events.
    ForEachModule(
        "ProcessEvents", [](EngineModule& m) { m.ProcessEvents(); }, "processing events");
    // 5. Scripts.
    RunScripts();
    // 6. Sequences.
    StepCoroutines();
    // 7. Drawing.
    ForEachModule(
        "Render", [](EngineModule& m) { m.Render(); }, "drawing the scene", TreeWalk::kMove | TreeWalk::kGrow,
        "change it in Update or a coroutine");
    // 8. Deferred destroys.
    FlushDestroys();
}

// With refused at 0 the walk only blocks DestroyImmediate on objects it holds; Render also refuses
// moves and growth.
void Engine::ForEachModule(std::string_view phase, const std::function<void(EngineModule&)>& hook, const char* doing,
                           unsigned refused, const char* instead) {
    // Modules hold objects of the scene while they call out (trigger and pointer handlers, drawers).
    TreeWalk walk(*this, nullptr, doing, refused, instead);
    // By index: a hook may create a module (first use of Module<M>()), which joins from the next phase on.
    const std::size_t count = modules_.size();
    for (std::size_t i = 0; i < count; ++i) {
        EngineModule& m = *modules_[i];
        // Guarded one by one, so a module that throws does not keep the others from their turn.
        Guarded(phase, nullptr, [&] { hook(m); });
    }
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    resumed_ = !paused;
    if (paused)
        ForEachModule(
            "OnPause", [](EngineModule& m) { m.OnPause(); }, "pausing");
    else
        ForEachModule(
            "OnResume", [](EngineModule& m) { m.OnResume(); }, "resuming");
}

void Engine::StepSeconds(float seconds, float dt) {
    double end = time_.time + seconds - kTimeTolerance;
    while (!paused_ && time_.time < end) Step(dt);
}

void Engine::RegisterScript(Script& script) {
    scripts_.emplace_back(&script);
    unstarted_.emplace_back(&script);
}

namespace {

// Ticked while it and its object are active and enabled and neither is waiting to be destroyed.
bool Runnable(const Script* s) {
    if (!s) return false;
    const GameObject& object = s->GetGameObject();
    return object.ActiveInHierarchy() && s->Enabled() && !s->IsDestroyRequested() && !object.IsDestroyRequested();
}

}  // namespace

void Engine::RunScripts() {
    // Both passes take the scripts there were when the frame's scripts began; a script made by a
    // Start or an Update has its first Start in the next frame.
    const std::size_t count = scripts_.size();
    // Only the scripts not yet started are visited for Start, in the order they came; one that cannot
    // run yet stays on the list.
    const std::size_t waiting = unstarted_.size();
    for (std::size_t i = 0; i < waiting; ++i) {
        Script* s = unstarted_[i].Get();
        if (!Runnable(s)) continue;
        s->started_ = true;
        Guarded("Start", &s->GetGameObject(), [s] { s->Start(); });
    }
    if (waiting > 0) std::erase_if(unstarted_, [](const Ref<Script>& r) { return !r || r->started_; });
    bool anyGone = false;
    for (std::size_t i = 0; i < count; ++i) {
        Script* s = scripts_[i].Get();
        anyGone |= s == nullptr;
        if (!Runnable(s) || !s->started_) continue;
        Guarded("Update", &s->GetGameObject(), [s] { s->Update(); });
    }
    if (anyGone) std::erase_if(scripts_, [](const Ref<Script>& r) { return !r; });
}

void Engine::StartCoroutine(Object& owner, Co co) {
    Coroutine entry{Ref<Object>(&owner), std::move(co)};
    if (ResumeCoroutine(entry.co.GetHandle()))
        coroutines_.push_back(std::move(entry));
    else
        ReportCoroutineEnd(entry);
}

bool Engine::ResumeCoroutine(Co::Handle root) {
    if (!root || root.done()) return false;
    Co::Handle leaf = root;
    while (leaf.promise().wait == Co::Wait::Child && leaf.promise().child) leaf = leaf.promise().child;
    const auto& p = leaf.promise();
    bool ready = true;
    if (p.wait == Co::Wait::Frame) ready = time_.frameCount > p.waitFrame;
    if (p.wait == Co::Wait::Time)
        ready = time_.frameCount > p.waitFrame && time_.time - p.waitStart >= p.waitSeconds - kTimeTolerance;
    if (ready) leaf.resume();
    return !root.done();
}

void Engine::ReportCoroutineEnd(const Coroutine& entry) {
    const Co::Handle root = entry.co.GetHandle();
    if (!root || !root.done()) return;
    if (auto ex = root.promise().exception) {
        const GameObject* object = nullptr;
        if (auto* c = dynamic_cast<Component*>(entry.owner.Get())) object = &c->GetGameObject();
        Guarded("a coroutine", object, [ex] { std::rethrow_exception(ex); });
    }
}

void Engine::StepCoroutines() {
    // Resuming may start new sequences and grow the list, so entries are found by index after each
    // resume. A sequence that ended, or whose owner is gone, leaves its frame in endedCoroutines_:
    // the frames go once the list is whole again, in list order, so that what their destructors do
    // cannot meet a list half moved.
    const std::size_t count = coroutines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (coroutines_[i].owner && ResumeCoroutine(coroutines_[i].co.GetHandle())) continue;
        if (coroutines_[i].owner) ReportCoroutineEnd(coroutines_[i]);
        endedCoroutines_.push_back(std::move(coroutines_[i].co));
    }
    if (endedCoroutines_.empty()) return;
    std::erase_if(coroutines_, [](const Coroutine& entry) { return !entry.co.GetHandle(); });
    endedCoroutines_.clear();
}

void Engine::FlushDestroys() {
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> batch;
        // Hooks may call Destroy again. Those requests collect in the emptied list and the outer
        // loop handles them in this same frame.
        batch.swap(pendingDestroys_);
        for (auto& ref : batch)
            if (Object* o = ref.Get()) DestroyNow(*o);
    }
}

// Sends hooks and frees nothing. For a parent with one child the order is parent OnDisable, child
// OnDisable, child OnDestroy, parent OnDestroy. The two flags limit this to components that were
// told they were enabled or awake.
void Engine::DestroyTree(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.enabledNotified_) SendEnabled(c, false);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) DestroyTree(*object.children_[i]);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.awoken_) Guarded("OnDestroy", &object, [&] { c.OnDestroy(); });
    }
}

void Engine::SendEnabled(Component& c, bool enabled) {
    // Recorded before any hook runs, so DestroyTree does not send a second OnDisable for the same
    // change.
    c.enabledNotified_ = enabled;
    GameObject& owner = c.GetGameObject();
    // By index: a module made meanwhile hears from the next change on.
    const std::size_t count = modules_.size();
    for (std::size_t i = 0; i < count; ++i) {
        EngineModule& m = *modules_[i];
        Guarded(enabled ? "ComponentEnabled" : "ComponentDisabled", &owner,
                [&] { enabled ? m.ComponentEnabled(c) : m.ComponentDisabled(c); });
    }
    if (enabled)
        Guarded("OnEnable", &owner, [&] { c.OnEnable(); });
    else
        Guarded("OnDisable", &owner, [&] { c.OnDisable(); });
}

void Engine::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        {
            TreeWalk walk(*this, go, "destroying", TreeWalk::kMove | TreeWalk::kGrow, kDestroyInstead);
            DestroyTree(*go);
        }
        // Unlinked and freed only after the hooks, which therefore still find the tree in its
        // place.
        std::unique_ptr<GameObject> owned = go->DetachFromParent();
        owned.reset();
        NoteTreeChange();
        return;
    }
    // Whatever is not a GameObject is taken to be a Component, so no other kind of Object may be
    // queued.
    auto& c = static_cast<Component&>(object);
    GameObject& owner = c.GetGameObject();
    {
        TreeWalk walk(*this, &owner, "destroying a component of");
        if (c.enabledNotified_) SendEnabled(c, false);
        if (c.awoken_) Guarded("OnDestroy", &owner, [&] { c.OnDestroy(); });
    }
    auto& list = owner.components_;
    // Looked up after the hooks, because they may have added or removed components and shifted the
    // list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

}  // namespace engine
