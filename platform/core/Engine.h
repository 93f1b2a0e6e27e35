#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/BackgroundWorker.h"
#include "platform/core/Co.h"
#include "platform/core/EngineModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace engine {

class Script;

struct EngineSettings {
    std::uint64_t randomSeed = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    /// A slow frame runs at most this many fixed steps; the rest of the backlog is dropped.
    int maxFixedStepsPerFrame = 8;
    /// Stored settings file; empty: "prefs.json" in Application::PersistentDataPath().
    std::filesystem::path prefsFile;
};

/// Owns the scene, time, modules (physics, UI, rendering), the coroutine steps, the main-thread
/// dispatcher and the file worker. One engine per thread is current at a time.
/// Frame order: time, fixed steps, dispatcher, events, Start/Update, coroutines, render, destroys.
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this thread; asserts there is one.
    static Engine& Current();
    static Engine* CurrentOrNull();

    /// Creates an active object under parent (nullptr: a scene root). Refused (std::logic_error)
    /// while a TreeWalk refuses growth there (drawing, destroying that tree).
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    /// Takes effect at the end of the frame: OnDisable / OnDestroy, then every Ref is empty.
    void Destroy(Object* object);
    /// Destroys object and its tree at once, with the hooks Destroy would send. For a tree its
    /// builder has to take back (the asset loader's staging tree). Refused (std::logic_error) while
    /// a TreeWalk holds an object of that tree.
    void DestroyImmediate(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    /// Root object by name, or nullptr.
    GameObject* FindRoot(std::string_view name) const;
    /// Changes whenever the tree's shape changes: an object created, moved or destroyed.
    std::uint64_t TreeVersion() const { return treeVersion_; }
    /// Changes with the tree's shape and whenever a Transform read since its last change changes
    /// again: the same value twice means no world placement read before the first has changed.
    std::uint64_t SceneVersion() const { return sceneVersion_; }
    /// Whether some Destroy waits for the end of the frame.
    bool HasPendingDestroys() const { return !pendingDestroys_.empty(); }

    /// One frame that took realDeltaSeconds of real time; nothing while paused.
    void Step(float realDeltaSeconds);
    /// For the drivers (a window losing focus or minimised, a page hidden): while paused, Step runs
    /// nothing, so no time passes and physics, scripts, sequences and drawing stand still. The
    /// modules hear OnPause and OnResume. The first frame after a resume counts the real time of
    /// the last frame before the pause instead of the time given, which holds the pause. Setting
    /// the state the engine is in does nothing.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    /// Frames of dt until at least seconds of game time have passed, or the engine is paused.
    void StepSeconds(float seconds, float dt);
    const Time& GetTime() const { return time_; }

    /// Runs co at once up to its first wait and then once per frame until it ends or owner is destroyed.
    void StartCoroutine(Object& owner, Co co);
    std::size_t RunningCoroutineCount() const { return coroutines_.size(); }

    /// The module of type M, created (M(Engine&)) and added on first use.
    template <class M>
    M& Module() {
        if (M* m = FindModule<M>()) return *m;
        auto module = std::make_unique<M>(*this);
        M& ref = *module;
        AddModule(std::type_index(typeid(M)), std::move(module));
        return ref;
    }
    template <class M>
    M* FindModule() const {
        auto it = moduleIndex_.find(std::type_index(typeid(M)));
        return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
    }

    MainThreadDispatcher& Dispatcher() { return dispatcher_; }
    BackgroundWorker& FileWorker();
    Random& GetRandom() { return random_; }
    PlayerPrefs& Prefs();

    /// Runs fn, logging an escaping exception as an error line that names what threw.
    template <class F>
    void Guarded(std::string_view what, const GameObject* object, F&& fn) {
        try {
            fn();
        } catch (...) {
            LogCurrentException(what, object);
        }
    }
    /// Logs the exception being handled: "Exception in {what} on '{name}': {message}".
    static void LogCurrentException(std::string_view what, const GameObject* object);

private:
    friend class GameObject;
    friend class Transform;
    friend class TreeWalk;
    struct Coroutine {
        Ref<Object> owner;
        Co co;
    };

    void AddModule(std::type_index type, std::unique_ptr<EngineModule> module);
    void ForEachModule(std::string_view phase, const std::function<void(EngineModule&)>& hook, const char* doing,
                       unsigned refused = 0, const char* instead = nullptr);
    void RegisterScript(Script& script);
    void RunScripts();
    void StepCoroutines();
    /// Resumes the innermost sequence of root when its wait is over; false once root has finished.
    bool ResumeCoroutine(Co::Handle root);
    /// Logs the exception that ended a finished sequence, if one did.
    void ReportCoroutineEnd(const Coroutine& entry);
    void FlushDestroys();
    void DestroyNow(Object& object);
    void DestroyTree(GameObject& object);
    /// Records the change, tells the modules, then sends OnEnable or OnDisable.
    void SendEnabled(Component& component, bool enabled);
    void NoteTreeChange() {
        ++treeVersion_;
        ++sceneVersion_;
    }
    void NoteTransformChange() { ++sceneVersion_; }

    struct Walk {
        const GameObject* root;
        const char* doing;
        unsigned refused;
        const char* instead;
        std::uint64_t firstNew;  // objects from this serial on were made during the walk
    };
    /// The innermost walk that holds object and refuses every change in refusing, or nullptr.
    const Walk* WalkHolding(const GameObject& object, unsigned refusing) const;
    /// Throws when a walk refuses the change; parent nullptr stands for the scene's roots.
    void CheckMove(const GameObject& object, const char* what) const;
    void CheckGrow(const GameObject* parent, const char* what) const;
    void CheckDestroy(const GameObject& object) const;

    EngineSettings settings_;
    Time time_;
    double fixedAccumulator_ = 0.0;
    bool paused_ = false;
    /// The next Step is the first after a resume.
    bool resumed_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<Script>> scripts_;
    /// The scripts whose Start has not run, in the order they came.
    std::vector<Ref<Script>> unstarted_;
    std::vector<Coroutine> coroutines_;
    /// Kept so that stepping the sequences allocates nothing once it has grown.
    std::vector<Co> endedCoroutines_;
    std::vector<Ref<Object>> pendingDestroys_;
    std::vector<Walk> walks_;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t treeVersion_ = 0;
    std::uint64_t sceneVersion_ = 0;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, EngineModule*> moduleIndex_;
    MainThreadDispatcher dispatcher_;
    std::unique_ptr<BackgroundWorker> worker_;
    std::unique_ptr<PlayerPrefs> prefs_;
    Random random_;
    Engine* previousCurrent_ = nullptr;
};

/// Engine::Destroy through the object's own engine.
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace engine
