/*
 * Checks which scene changes the engine refuses while it is walking the tree or running a phase,
 * and that it carries on afterwards. The tests plant the change as a callback: Hook runs it from
 * Awake or OnDestroy, Phases from a module's fixed step, event or render phase. A refused change
 * throws inside the callback, and the engine catches that and logs it as an error naming the hook
 * or phase. The tests compare the whole message and then look at the scene to see that the refused
 * change left no trace. Step drives the phases and carries out the deferred destroys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineModule.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"

namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

// Runs a chosen action from one of its hooks.
class Hook : public engine::Script {
public:
    // Assigned after AddComponent, so onAwake takes effect only if the object is still inactive
    // then; on an active object Awake has already run and found it empty.
    std::function<void()> onAwake, onDestroy;
    int destroyed = 0;
    void Awake() override {
        if (onAwake) onAwake();
    }
    void OnDestroy() override {
        ++destroyed;
        if (onDestroy) onDestroy();
    }
};

// A module that runs a chosen action in each of its phases.
class Phases : public engine::EngineModule {
public:
    explicit Phases(engine::Engine&) {}
    std::function<void()> fixedStep, events, render;
    void FixedStep(float) override { Run(fixedStep); }
    void ProcessEvents() override { Run(events); }
    void Render() override { Run(render); }

private:
    static void Run(std::function<void()>& action) {
        if (!action) return;
        // The slot is emptied before the call, so an action runs in one frame only, even when it
        // throws, and the next Step does not repeat it. The explicit null is needed because a
        // moved-from function is in an unspecified state.
        auto once = std::move(action);
        action = nullptr;
        once();
    }
};

// With no error logged it returns empty text instead of reading the front of an empty list, so the
// caller's comparison fails with a message and does not crash.
std::string OnlyError(const LogCapture& log) {
    auto errors = log.Messages(LogLevel::Error);
    EXPECT_EQ(errors.size(), 1u);
    return errors.empty() ? std::string() : errors.front();
}

class TreeWalkTest : public ::testing::Test {
protected:
    engine::Engine engine_;
};

TEST_F(TreeWalkTest, ChangesToATreeBeingDestroyedAreRefusedAndTheRestOfTheSceneIsFree) {
    struct Case {
        const char* name;
        // The objects come in as parameters because each round of the loop builds new ones, long
        // after this table is filled.
        std::function<void(GameObject& root, GameObject& child, GameObject& outside)> change;
        std::string message;
    };
    const std::string prefix = "Exception in OnDestroy on 'Child': ";
    // Names the root of the tree being destroyed, even when the change was aimed at Child.
    const std::string walk = "while the engine is destroying 'Root'; ";
    const std::string instead = "make the change before the destroy, or outside the tree being destroyed";
    const Case cases[] = {
        {"move out", [](GameObject&, GameObject& child, GameObject&) { child.SetParent(nullptr); },
         "GameObject::SetParent: 'Child' cannot move " + walk + instead},
        {"move in", [](GameObject& root, GameObject&, GameObject& outside) { outside.SetParent(&root); },
         "GameObject::SetParent: 'Root' cannot gain children or components " + walk + instead},
        {"create under",
         [this](GameObject&, GameObject& child, GameObject&) { engine_.CreateGameObject("New", &child); },
         "Engine::CreateGameObject: 'Child' cannot gain children or components " + walk + instead},
        {"add component", [](GameObject& root, GameObject&, GameObject&) { root.AddComponent<Hook>(); },
         "GameObject::AddComponent: 'Root' cannot gain children or components " + walk + instead},
        {"destroy at once", [this](GameObject& root, GameObject&, GameObject&) { engine_.DestroyImmediate(&root); },
         "Engine::DestroyImmediate: 'Root' cannot go while the engine is destroying 'Root'; use Engine::Destroy, "
         "which takes effect at the end of the frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = engine_.CreateGameObject("Root");
        GameObject* child = engine_.CreateGameObject("Child", root);
        GameObject* outside = engine_.CreateGameObject("Outside");
        auto* hook = child->AddComponent<Hook>();
        // Watches the component through a Ref, since the plain pointer must not be used once the
        // tree is gone.
        engine::Ref<Hook> ref(hook);
        // Runs inside the Step below, not in Destroy, which only schedules. The locals captured by
        // reference are still alive then.
        hook->onDestroy = [&] { c.change(*root, *child, *outside); };
        LogCapture log;
        engine::Destroy(root);
        engine_.Step(0.02f);
        EXPECT_EQ(OnlyError(log), prefix + c.message);
        EXPECT_FALSE(ref) << "the tree is gone all the same";
        ASSERT_EQ(engine_.Roots().size(), 1u);
        EXPECT_EQ(engine_.Roots()[0]->Name(), "Outside");
        // Whether it was the target of the change or not, Outside stays a root without children.
        EXPECT_EQ(outside->ChildCount(), 0u);
        // No walk is running here, so the immediate form is allowed. It leaves the scene empty for
        // the next round, which expects exactly one root.
        engine_.DestroyImmediate(outside);
    }

    // Outside the dying tree the scene stays free, and the deferred destroy is always allowed.
    GameObject* root = engine_.CreateGameObject("Root");
    GameObject* other = engine_.CreateGameObject("Other");
    auto* hook = engine_.CreateGameObject("Child", root)->AddComponent<Hook>();
    GameObject* made = nullptr;
    hook->onDestroy = [&] {
        // Other is not part of the dying tree, so it may gain a child even now.
        made = engine_.CreateGameObject("Made", other);
        engine::Destroy(root);
    };
    LogCapture log;
    engine::Destroy(root);
    engine_.Step(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Shows that the hook ran at all; without this, the absence of errors would prove nothing.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), other);
    EXPECT_EQ(engine_.FindRoot("Root"), nullptr);
}

TEST_F(TreeWalkTest, ActivationHooksMayGrowTheTreeButNotMoveWhatIsBeingActivated) {
    GameObject* root = engine_.CreateGameObject("Root");
    // Switched off before the hooks are added, so that Awake waits for SetActive and onAwake can
    // be set first.
    root->SetActive(false);
    GameObject* first = engine_.CreateGameObject("First", root);
    GameObject* second = engine_.CreateGameObject("Second", root);
    auto* early = first->AddComponent<Hook>();
    auto* late = second->AddComponent<Hook>();
    GameObject* grown = nullptr;
    // Moving Second out while the walk stands on First would make the walk skip it.
    early->onAwake = [&] {
        // Comes before the move, because the refused SetParent throws and ends the hook.
        grown = engine_.CreateGameObject("Grown", first);
        second->SetParent(nullptr);
    };
    LogCapture log;
    root->SetActive(true);
    EXPECT_EQ(OnlyError(log),
              "Exception in Awake on 'First': GameObject::SetParent: 'Second' cannot move while the engine is changing "
              "the active state of 'Root'; move it from Update or a coroutine, after the hooks");
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(grown->ActiveInHierarchy());
    EXPECT_EQ(second->Parent(), root);
    // First's failed Awake did not stop the walk: Second was still reached and its script enabled.
    EXPECT_TRUE(second->ActiveInHierarchy());
    EXPECT_TRUE(late->IsActiveAndEnabled());
}

TEST_F(TreeWalkTest, ModulePhasesRefuseTakingHeldObjectsAwayAndDrawingRefusesAnyChange) {
    auto& phases = engine_.Module<Phases>();
    GameObject* box = engine_.CreateGameObject("Box");
    const std::string destroyInstead = "; use Engine::Destroy, which takes effect at the end of the frame";

    LogCapture log;
    // Box existed before the phase began, so a module may be holding it and it cannot go at once.
    phases.fixedStep = [&] { engine_.DestroyImmediate(box); };
    engine_.Step(0.02f);
    EXPECT_EQ(OnlyError(log),
              "Exception in FixedStep: Engine::DestroyImmediate: 'Box' cannot go while the engine is "
              "running the fixed step" +
                  destroyInstead);
    EXPECT_EQ(engine_.FindRoot("Box"), box);

    // A tree made and taken back within the phase (the asset loader's staging tree) is free, and so is
    // moving a held object while events are processed, even into that tree for a while.
    log.Clear();
    phases.events = [&] {
        GameObject* staging = engine_.CreateGameObject("Staging");
        engine_.CreateGameObject("Built", staging);
        box->SetParent(staging);
        box->SetParent(nullptr);
        engine_.DestroyImmediate(staging);
    };
    engine_.Step(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Only Box is left: Staging went together with Built, and Box had been moved out in time.
    EXPECT_EQ(engine_.Roots().size(), 1u);

    // A held object moved under a new one cannot go with it.
    phases.events = [&] {
        GameObject* bag = engine_.CreateGameObject("Bag");
        box->SetParent(bag);
        // Bag itself is new, but the check covers everything below it, and the message names Box
        // as the object that stands in the way.
        engine_.DestroyImmediate(bag);
    };
    engine_.Step(0.02f);
    EXPECT_EQ(OnlyError(log),
              "Exception in ProcessEvents: Engine::DestroyImmediate: 'Box' cannot go while the engine is "
              "processing events" +
                  destroyInstead);
    ASSERT_TRUE(box->IsAlive());
    // The move into Bag was allowed and stays in force; only the destroy was refused.
    EXPECT_EQ(box->Parent()->Name(), "Bag");

    log.Clear();
    // Drawing is stricter than the other phases: even a new root, which takes nothing away, is
    // refused. It has no parent to name, so the message speaks of the scene.
    phases.render = [&] { engine_.CreateGameObject("Late"); };
    engine_.Step(0.02f);
    EXPECT_EQ(OnlyError(log),
              "Exception in Render: Engine::CreateGameObject: the scene cannot gain children or components "
              "while the engine is drawing the scene; change it in Update or a coroutine");
    EXPECT_EQ(engine_.FindRoot("Late"), nullptr);
}

// AddComponent hands the component back, so its first hooks must leave its object in place.
class SelfTaker : public engine::Script {
public:
    void Awake() override { GetEngine().DestroyImmediate(&GetGameObject()); }
};

TEST_F(TreeWalkTest, AComponentsFirstHooksCannotTakeItsObjectAway) {
    GameObject* go = engine_.CreateGameObject("Go");
    LogCapture log;
    // Go is active, so Awake runs within this call and the error is logged without a Step. If the
    // destroy went through, the returned pointer would already be dead when the Ref is made from
    // it.
    engine::Ref<SelfTaker> taker(go->AddComponent<SelfTaker>());
    EXPECT_EQ(OnlyError(log),
              "Exception in Awake on 'Go': Engine::DestroyImmediate: 'Go' cannot go while the engine is "
              "adding a component to 'Go'; use Engine::Destroy, which takes effect at the end of the frame");
    EXPECT_TRUE(taker);
    // The exception in Awake does not leave the component disabled.
    EXPECT_TRUE(taker->IsActiveAndEnabled());
}

}  // namespace
