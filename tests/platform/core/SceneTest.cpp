/*
 * Drives small object trees through an engine and checks transforms, parenting, script lifecycle,
 * deferred destruction and references. Tests build the tree, change it, then call Step, which runs
 * pending Starts, then Updates, and carries out requested destruction at the end of the frame. The
 * script types write their callbacks into a vector owned by the test, so the order of calls can be
 * compared as a list of strings. Raw object pointers stay usable until the Step that follows a
 * Destroy.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Script.h"
#include "platform/core/Transform.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// Compares by component with an absolute tolerance, since quarter turns through quaternions leave
// small rounding errors where exact zeros are expected.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Records its lifecycle calls into a shared journal.
class Probe : public engine::Script {
public:
    // Borrowed from the test. The fixture's engine outlives the locals of a test body, so a Probe
    // with a journal has to be destroyed before the body ends if its teardown callbacks are to
    // write to a live vector.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    int updates = 0;

private:
    // Without a journal the call is dropped, which lets tests that need just the tag or the update
    // count leave the pointer unset.
    void Note(const char* what) {
        if (journal) journal->push_back(tag + "." + what);
    }
};

class SceneTest : public ::testing::Test {
protected:
    // Built anew for each test, so no roots or scripts carry over from one to the next.
    engine::Engine engine_;
};

TEST_F(SceneTest, WorldAndLocalThroughThreeLevels) {
    GameObject* a = engine_.CreateGameObject("A");
    GameObject* b = engine_.CreateGameObject("B", a);
    GameObject* c = engine_.CreateGameObject("C", b);
    a->GetTransform().SetLocalPosition({10, 0, 0});
    a->GetTransform().SetLocalRotation(Quat::AngleAxis(90, {0, 1, 0}));
    a->GetTransform().SetLocalScale({2, 2, 2});
    b->GetTransform().SetLocalPosition({0, 0, 1});
    b->GetTransform().SetLocalRotation(Quat::AngleAxis(90, {1, 0, 0}));
    c->GetTransform().SetLocalPosition({0, 1, 0});

    // B sits 2 units (scaled) along A's +z, which A's turn points at world +x.
    ExpectNear(b->GetTransform().Position(), {12, 0, 0});
    // C is 1 along B's +y; B's x-turn takes +y to +z, A's y-turn takes +z to +x; scale 2.
    ExpectNear(c->GetTransform().Position(), {14, 0, 0});
    // C has no turn of its own, so its up follows the same path as its offset: +y to +z by B, then
    // +z to +x by A.
    ExpectNear(c->GetTransform().Rotation() * Vec3::Up(), {1, 0, 0});
    ExpectNear(c->GetTransform().LossyScale(), {2, 2, 2});

    ExpectNear(c->GetTransform().InverseTransformPoint(c->GetTransform().TransformPoint({1, 2, 3})), {1, 2, 3});
    // Takes a world position, so it has to be converted through both parents. B is at (12, 0, 0),
    // the offset is (-12, 5, 0), halved by the scale to (-6, 2.5, 0), and undoing A's and then B's
    // turn gives the local position (0, -6, -2.5).
    c->GetTransform().SetPosition({0, 5, 0});
    ExpectNear(c->GetTransform().Position(), {0, 5, 0});
    // World identity means that C's local rotation must cancel both parents' turns. A local
    // identity would leave its forward at -y.
    c->GetTransform().SetRotation(Quat::Identity());
    ExpectNear(c->GetTransform().Forward(), {0, 0, 1});
}

TEST_F(SceneTest, SetParentKeepsWorldOrLocalPlacement) {
    GameObject* parent = engine_.CreateGameObject("Parent");
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    parent->GetTransform().SetLocalRotation(Quat::AngleAxis(90, {0, 1, 0}));
    parent->GetTransform().SetLocalScale({2, 2, 2});

    GameObject* kept = engine_.CreateGameObject("Kept");
    kept->GetTransform().SetLocalPosition({1, 2, 3});
    // Keeping the world placement rewrites the local values: the parent's scale of 2 calls for a
    // local scale of 0.5, and the world position (1, 2, 3) becomes the local position (-1.5, 1,
    // -2).
    kept->GetTransform().SetParent(&parent->GetTransform(), true);
    ExpectNear(kept->GetTransform().Position(), {1, 2, 3});
    ExpectNear(kept->GetTransform().LossyScale(), {1, 1, 1});
    EXPECT_EQ(kept->Parent(), parent);

    GameObject* local = engine_.CreateGameObject("Local");
    local->GetTransform().SetLocalPosition({0, 0, 1});
    // Keeping the local values moves the object in the world: one unit along +z is turned to +x
    // and doubled, so 5 + 2 = 7.
    local->SetParent(parent, false);
    ExpectNear(local->GetTransform().LocalPosition(), {0, 0, 1});
    ExpectNear(local->GetTransform().Position(), {7, 0, 0});

    // Back to the root keeping the world placement.
    local->SetParent(nullptr, true);
    ExpectNear(local->GetTransform().Position(), {7, 0, 0});
    ExpectNear(local->GetTransform().Forward(), {1, 0, 0});
    EXPECT_EQ(engine_.FindRoot("Local"), local);
    EXPECT_EQ(parent->ChildCount(), 1u);

    // Kept is already a child of parent, so this would close a loop in the tree.
    EXPECT_THROW(parent->SetParent(kept), std::invalid_argument);
}

TEST_F(SceneTest, GetComponentsInChildrenIsDepthFirstAndSkipsInactive) {
    GameObject* root = engine_.CreateGameObject("root");
    GameObject* a = engine_.CreateGameObject("a", root);
    GameObject* a1 = engine_.CreateGameObject("a1", a);
    GameObject* b = engine_.CreateGameObject("b", root);
    GameObject* b1 = engine_.CreateGameObject("b1", b);
    // Adds the probes in an order unlike the tree's, so the expected names can only come from
    // walking the hierarchy, not from the order of creation.
    for (GameObject* o : {b1, root, a1, b, a}) o->AddComponent<Probe>()->tag = o->Name();
    // Switches off the whole branch: b1 keeps its own active flag but is inactive through its
    // parent, so the default search leaves out both.
    b->SetActive(false);

    auto names = [](const std::vector<Probe*>& probes) {
        std::string s;
        for (auto* p : probes) s += p->tag + " ";
        return s;
    };
    EXPECT_EQ(names(root->GetComponentsInChildren<Probe>()), "root a a1 ");
    EXPECT_EQ(names(root->GetComponentsInChildren<Probe>(true)), "root a a1 b b1 ");
    EXPECT_FALSE(b1->ActiveInHierarchy());
    EXPECT_TRUE(b1->ActiveSelf());
    // The path starts below the object searched from, so "root" is not part of it; a missing step
    // yields null.
    EXPECT_EQ(root->Find("a/a1"), a1);
    EXPECT_EQ(root->Find("a/zz"), nullptr);
}

TEST_F(SceneTest, LifecycleFollowsActivationAndEnabling) {
    std::vector<std::string> journal;
    GameObject* parent = engine_.CreateGameObject("P");
    // Inactive before the probe is added, so journal and tag are in place when activation brings
    // the first Awake.
    parent->SetActive(false);
    GameObject* child = engine_.CreateGameObject("C", parent);
    auto* probe = child->AddComponent<Probe>();
    probe->journal = &journal;
    probe->tag = "c";
    EXPECT_TRUE(journal.empty()) << "no Awake while inactive in the hierarchy";

    parent->SetActive(true);
    engine_.Step(0.1f);
    // Switching the script off and on again repeats OnDisable and OnEnable, but the expected
    // journal holds Awake and Start once each.
    probe->SetEnabled(false);
    engine_.Step(0.1f);
    probe->SetEnabled(true);
    engine_.Step(0.1f);
    // Destroying the parent also takes the child's script. Its OnDisable and OnDestroy arrive
    // during the next Step, so the last entry here is still the OnEnable from above.
    engine_.Destroy(parent);
    EXPECT_EQ(journal.back(), "c.OnEnable") << "destroy waits for the end of the frame";
    engine_.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.OnDisable", "c.OnEnable",
                                                 "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(SceneTest, DestroyIsDeferredAndEmptiesEveryRef) {
    GameObject* root = engine_.CreateGameObject("root");
    GameObject* child = engine_.CreateGameObject("child", root);
    auto* probe = child->AddComponent<Probe>();
    engine::Ref<GameObject> rootRef(root);
    engine::Ref<GameObject> childRef(child);
    engine::Ref<Probe> probeRef(probe);
    // A reference to the base type, made from the one to Probe, must follow the same target and
    // empty along with it.
    engine::Ref<engine::Component> asComponent = probeRef;

    engine_.Destroy(root);
    EXPECT_TRUE(rootRef && childRef && probeRef) << "still there until the end of the frame";
    engine_.Step(0.02f);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(asComponent);
    EXPECT_TRUE(engine_.Roots().empty());

    // Destroying just a component leaves its object.
    GameObject* keep = engine_.CreateGameObject("keep");
    engine::Ref<Probe> lone(keep->AddComponent<Probe>());
    // The free function needs no engine argument, and given a component it removes that component
    // alone.
    engine::Destroy(lone.Get());
    engine_.Step(0.02f);
    EXPECT_FALSE(lone);
    EXPECT_EQ(keep->GetComponent<Probe>(), nullptr);
    EXPECT_NE(keep->GetComponent<engine::Transform>(), nullptr);
}

// An empty reference is never handed on as a null: reaching through one stops with the referenced type.
TEST_F(SceneTest, ReachingThroughAnEmptyRefStopsNamingTheReferencedType) {
    // In this style the child process runs the test again from its start up to the death
    // statement, so the setup before each one must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const engine::Ref<GameObject> unset;
    EXPECT_DEATH((void)unset->Name(), "Assertion failed: dereferenced an empty Ref<engine::GameObject> \\(target\\)");
    EXPECT_DEATH((void)(*unset).Name(), "Assertion failed: dereferenced an empty Ref<engine::GameObject>");

    GameObject* object = engine_.CreateGameObject("gone");
    const engine::Ref<Probe> destroyed(object->AddComponent<Probe>());
    EXPECT_EQ(destroyed->updates, 0) << "a live target is reached as before";
    engine_.Destroy(object);
    engine_.Step(0.02f);
    // Probe lives in an unnamed namespace, whose spelling in a type name varies between compilers,
    // hence the wildcard before it.
    EXPECT_DEATH(++destroyed->updates, "Assertion failed: dereferenced an empty Ref<.*Probe>");
    EXPECT_DEATH((void)(*destroyed).updates, "Assertion failed: dereferenced an empty Ref<.*Probe>");
}

TEST_F(SceneTest, UpdateRunsForActiveEnabledScriptsOnly) {
    GameObject* on = engine_.CreateGameObject("on");
    GameObject* off = engine_.CreateGameObject("off");
    auto* a = on->AddComponent<Probe>();
    auto* b = off->AddComponent<Probe>();
    // Shares its object with a, so disabling it shows that the switch belongs to the script, while
    // b is held back by its object.
    auto* c = on->AddComponent<Probe>();
    off->SetActive(false);
    c->SetEnabled(false);
    for (int i = 0; i < 3; ++i) engine_.Step(0.02f);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(c->updates, 0);
}

// Notes its Start and each Update; adds a Journaled script to its object in its first Start or Update
// when told to.
class Journaled : public engine::Script {
public:
    // Used without a null check, so it must be set before the first Start.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    std::string spawnInStart, spawnInUpdate;
    void Start() override {
        journal->push_back(tag + ".Start");
        Spawn(spawnInStart);
    }
    void Update() override {
        journal->push_back(tag + ".Update");
        Spawn(spawnInUpdate);
    }

private:
    // Takes the field by reference and empties it through the exchange, so each request adds one
    // script. The new script's own spawn fields stay empty, which ends the chain. Its journal is
    // set after AddComponent returns, so this relies on Start not running inside that call.
    void Spawn(std::string& spawnTag) {
        if (spawnTag.empty()) return;
        auto* made = GetGameObject().AddComponent<Journaled>();
        made->journal = journal;
        made->tag = std::exchange(spawnTag, "");
    }
};

TEST_F(SceneTest, StartsComeInOrderBeforeUpdatesAndWaitForAScriptToRun) {
    std::vector<std::string> journal;
    GameObject* object = engine_.CreateGameObject("o");
    auto add = [&](const std::string& tag) {
        auto* script = object->AddComponent<Journaled>();
        script->journal = &journal;
        script->tag = tag;
        return script;
    };
    Journaled* a = add("a");
    Journaled* b = add("b");
    Journaled* c = add("c");
    a->spawnInStart = "fromStart";
    c->spawnInUpdate = "fromUpdate";
    // Disabled before the first frame, so b misses the first round of Starts and still owes one
    // when enabled later.
    b->SetEnabled(false);
    engine_.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "c.Start", "a.Update", "c.Update"}))
        << "what a Start or an Update adds starts in the next frame";
    journal.clear();
    b->SetEnabled(true);
    engine_.Step(0.02f);
    // The scripts came in the order a, b, c, fromStart, fromUpdate. The three that have not
    // started do so in that order, then all five update in it, so b.Start comes ahead of a.Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Start", "fromStart.Start", "fromUpdate.Start", "a.Update",
                                                 "b.Update", "c.Update", "fromStart.Update", "fromUpdate.Update"}))
        << "a script that could not start waits its turn in the order the scripts came";
}

}  // namespace
