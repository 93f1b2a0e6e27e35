/*
 * Checks how a glTF file becomes live objects: Resources parses it into a shared Prefab, and
 * Instantiate or the scene functions build a tree of objects from that. Most expectations compare
 * pointers, to show that references lead into the tree just built while meshes and materials stay
 * shared. Other tests cover placement under a parent, the moment Awake and Start run, and builds
 * that must fail without leaving objects behind. Component types have to be registered before a
 * file naming them is used, which the fixture does ahead of each test.
 */
#include "platform/assets/Prefab.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "tests/platform/assets/GltfBuilder.h"
#include "tests/platform/assets/TestComponents.h"

namespace {

using assets_test::Holder;
using assets_test::Probe;
using assets_test::Wired;
using engine::GameObject;
using engine::Vec3;

// Placement passes through float rotations, which rarely give exact results, so each coordinate
// may differ by up to 1e-5.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Each test gets its own engine, so counts of root objects start from zero. resources_ is declared
// last and therefore destroyed before engine_.
class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override { assets_test::RegisterTestComponents(); }
    engine::Engine engine_;
    engine::Resources resources_{assets_test::TestSettings()};
};

// One file covers every kind of value, so a failure here points at the field or node that was read
// wrongly.
TEST_F(PrefabTest, TreeLoadsWithPlacementMeshesMaterialsAndEveryReferenceForm) {
    auto prefab = resources_.LoadPrefab("Tests/Tree");
    GameObject* level = engine_.CreateGameObject("Level");
    GameObject* rig = engine::Instantiate(*prefab, level);

    ASSERT_EQ(rig->Parent(), level);
    EXPECT_EQ(rig->Name(), "Rig");
    // Expected values are in the engine's left-handed space. The loader mirrors z, so z = 2 here
    // stands for z = -2 in the glTF file.
    ExpectNear(rig->GetTransform().LocalPosition(), {0, 1, 2});
    GameObject* body = rig->Find("Body");
    // Find takes a path relative to the object it is called on, with a slash between levels.
    GameObject* tip = rig->Find("Body/Tip");
    GameObject* window = rig->Find("Window");
    ASSERT_TRUE(body && tip && window);
    ExpectNear(body->GetTransform().LocalPosition(), {0, 0, 1});
    // The angle between the rotations is compared, not the components, since a quaternion and its
    // negation describe the same turn.
    EXPECT_LT(engine::Quat::Angle(body->GetTransform().LocalRotation(), engine::Quat::Euler(0, 90, 0)), 0.01f);
    ExpectNear(tip->GetTransform().LocalScale(), {0.5f, 0.5f, 0.5f});
    // An inactive object is still built and still found by Find; only its active flag differs.
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_EQ(window->Layer(), 5);

    // Fields of every value kind, and references resolved inside the new tree.
    auto* holder = rig->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->count, 3);
    EXPECT_EQ(holder->mode, assets_test::Mode::Fast);
    EXPECT_EQ(holder->color, engine::ColorF(1, 0.5f, 0, 1));
    EXPECT_EQ(holder->tuning.speed, 2.5f);
    EXPECT_EQ(holder->tuning.steps, (std::vector<int>{1, 2}));
    // Pointer equality shows that each reference reaches the very object in this tree, not merely
    // one with the same name.
    EXPECT_EQ(holder->probe.Get(), rig->GetComponent<Probe>());
    EXPECT_EQ(holder->tip.Get(), tip);
    EXPECT_EQ(holder->bodyProbe.Get(), body->GetComponent<Probe>());
    // Holds because LoadPrefab returns the same shared prefab for the same path each time.
    EXPECT_EQ(holder->segment, resources_.LoadPrefab("Tests/Segment"));
    ASSERT_TRUE(holder->material && holder->mesh);
    EXPECT_EQ(holder->material->Name(), "Glass");
    EXPECT_EQ(holder->mesh->Name(), "Pane");
    auto* tipProbe = tip->GetComponent<Probe>();
    EXPECT_EQ(tipProbe->up.Get(), body);
    EXPECT_EQ(tipProbe->root.Get(), rig);
    EXPECT_EQ(tipProbe->peer.Get(), body->GetComponent<Probe>());

    // Mesh nodes draw with their glTF material; extras pick the shader and blending.
    auto* filter = body->GetComponent<engine::MeshFilter>();
    auto* renderer = body->GetComponent<engine::MeshRenderer>();
    // The checks run left to right and stop at the first null, so SharedMesh and SharedMaterial
    // are not called on a missing component.
    ASSERT_TRUE(filter && renderer && filter->SharedMesh() && renderer->SharedMaterial());
    EXPECT_EQ(filter->SharedMesh()->Name(), "Body");
    EXPECT_FALSE(filter->SharedMesh()->Triangles().empty());
    EXPECT_EQ(renderer->SharedMaterial()->Name(), "Red");
    EXPECT_EQ(renderer->SharedMaterial()->Color(), engine::ColorF(1, 0, 0, 1));
    EXPECT_EQ(renderer->SharedMaterial()->GetBlendMode(), engine::BlendMode::Opaque);
    const auto& glass = window->GetComponent<engine::MeshRenderer>()->SharedMaterial();
    // The renderer and the Holder field name the same glTF material and must share one object, so
    // a change through one is seen through the other.
    EXPECT_EQ(glass, holder->material);
    EXPECT_EQ(glass->GetBlendMode(), engine::BlendMode::AlphaBlend);
    EXPECT_EQ(glass->GetShader()->Name(), "UnlitColor");
    EXPECT_EQ(glass->Color(), engine::ColorF(0.5f, 0.5f, 1, 0.25f));
}

// Instances share assets but not objects: moving or destroying one must leave the other's
// placement and references alone.
TEST_F(PrefabTest, TwoInstancesAreIndependentTreesWithReferencesIntoTheirOwnCopy) {
    auto prefab = resources_.LoadPrefab("Tests/Tree");
    GameObject* a = engine::Instantiate(*prefab, nullptr);
    GameObject* b = engine::Instantiate(*prefab, nullptr);
    ASSERT_NE(a, b);
    const auto* holderA = a->GetComponent<Holder>();
    auto* holderB = b->GetComponent<Holder>();
    EXPECT_EQ(holderA->tip.Get(), a->Find("Body/Tip"));
    EXPECT_EQ(holderB->tip.Get(), b->Find("Body/Tip"));
    EXPECT_EQ(b->Find("Body/Tip")->GetComponent<Probe>()->root.Get(), b);
    // Mesh data and materials are assets, shared by the instances.
    EXPECT_EQ(a->Find("Body")->GetComponent<engine::MeshFilter>()->SharedMesh(),
              b->Find("Body")->GetComponent<engine::MeshFilter>()->SharedMesh());

    a->GetTransform().SetLocalPosition({5, 0, 0});
    ExpectNear(b->GetTransform().LocalPosition(), {0, 1, 2});
    // The roots are counted only after a Step, unlike after DestroyImmediate further down. From
    // that step on, a and holderA must not be used.
    engine::Destroy(a);
    engine_.Step(0.02f);
    EXPECT_EQ(engine_.Roots().size(), 1u);
    // The references of b still resolve after a is gone, so none of them pointed into the other
    // copy.
    EXPECT_EQ(holderB->tip.Get(), b->Find("Body/Tip"));
    EXPECT_EQ(holderB->bodyProbe.Get(), b->Find("Body")->GetComponent<Probe>());
}

// With true the file's placement is relative to the parent; with false it is the placement in the
// world, whatever the parent's own position and turn.
TEST_F(PrefabTest, KeepLocalDecidesWhetherTheFilePlacementIsLocalOrWorld) {
    auto prefab = resources_.LoadPrefab("Tests/Segment");
    GameObject* parent = engine_.CreateGameObject("Parent");
    // The parent is both moved and turned, so a build that ignored either would give a different
    // position below.
    parent->GetTransform().SetLocalPositionAndRotation({10, 0, 0}, engine::Quat::Euler(0, 90, 0));
    GameObject* local = engine::Instantiate(*prefab, parent, true);
    GameObject* world = engine::Instantiate(*prefab, parent, false);
    auto fileTree = resources_.LoadPrefab("Tests/Tree");
    GameObject* rigLocal = engine::Instantiate(*fileTree, parent, true);
    GameObject* rigWorld = engine::Instantiate(*fileTree, parent, false);
    ExpectNear(local->GetTransform().Position(), {10, 0, 0});
    ExpectNear(world->GetTransform().Position(), {0, 0, 0});
    // The quarter turn takes (0, 1, 2) to (2, 1, 0), and the parent's offset then gives (12, 1,
    // 0).
    ExpectNear(rigLocal->GetTransform().Position(), parent->GetTransform().TransformPoint({0, 1, 2}));
    ExpectNear(rigWorld->GetTransform().Position(), {0, 1, 2});
}

// Awake runs inside Instantiate, after fields, references and parents are set. Start waits for the
// next Step.
TEST_F(PrefabTest, AwakeRunsOnceTheWholeTreeIsConfiguredAndInPlaceThenStartOnTheNextFrame) {
    auto prefab = resources_.LoadPrefab("Tests/Tree");
    GameObject* level = engine_.CreateGameObject("Level");
    GameObject* rig = engine::Instantiate(*prefab, level);
    auto* holder = rig->GetComponent<Holder>();
    auto* tipProbe = rig->Find("Body/Tip")->GetComponent<Probe>();
    EXPECT_TRUE(holder->referencesSetAtAwake);
    // No Step has run yet, so this count comes from Instantiate itself.
    EXPECT_EQ(tipProbe->awakeCount, 1);
    EXPECT_EQ(tipProbe->parentAtAwake, rig->Find("Body"));
    // Even the root already had its parent when it woke, so the tree is attached to 'Level' before
    // any Awake.
    EXPECT_EQ(rig->GetComponent<Probe>()->parentAtAwake, level);
    EXPECT_EQ(tipProbe->startCount, 0);
    engine_.Step(0.02f);
    EXPECT_EQ(tipProbe->startCount, 1);

    // Under an inactive parent nothing wakes until the parent does.
    GameObject* closed = engine_.CreateGameObject("Closed");
    // Deactivated before the build, so the new tree is inactive from the start.
    closed->SetActive(false);
    GameObject* later = engine::Instantiate(*prefab, closed);
    EXPECT_EQ(later->GetComponent<Probe>()->awakeCount, 0);
    // Activating the parent wakes the tree at once, without a Step, and the count of 1 shows that
    // it happens just once.
    closed->SetActive(true);
    EXPECT_EQ(later->GetComponent<Probe>()->awakeCount, 1);
}

TEST_F(PrefabTest, SceneRootsAreBuiltInFileOrderAndWakeWhenAllExist) {
    std::vector<GameObject*> roots = engine::LoadScene(engine_, "TwoRoots", resources_);
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_EQ(engine_.Roots().size(), 2u);
    // The engine holds the roots; LoadScene returns plain pointers to those same objects, in the
    // same order.
    EXPECT_EQ(engine_.Roots()[0].get(), roots[0]);
    EXPECT_EQ(roots[0]->Name(), "First");
    EXPECT_EQ(roots[1]->Name(), "Second");
    ExpectNear(roots[1]->GetTransform().Position(), {0, 0, 5});
    EXPECT_TRUE(roots[0]->GetComponent<Probe>()->foundAtAwake);
    EXPECT_TRUE(roots[1]->GetComponent<Probe>()->foundAtAwake);
    auto* child = roots[0]->Find("Child")->GetComponent<Probe>();
    // A reference may cross from one root's tree to another, so it can be resolved only once both
    // roots are built.
    EXPECT_EQ(child->peer.Get(), roots[1]->GetComponent<Probe>());
    EXPECT_EQ(child->root.Get(), roots[0]);
}

// A reference a component needs and its file leaves unset fails the build before anything of the
// tree runs, naming the node, the component and the field; an optional one may stay unset.
TEST_F(PrefabTest, AnUnsetRequiredReferenceFailsTheBuildAndAnOptionalOneDoesNot) {
    // The message pointers refer to the two strings below, which must outlive the table of cases.
    struct Case {
        const char* name;
        nlohmann::json wired;  // the Wired component's fields
        bool scene;
        const char* message;  // empty: the tree is built
    };
    // ".." is the parent, so from 'Arm' target means the object 'Rig' and spare means the Probe on
    // 'Rig'.
    const nlohmann::json target = {{"node", ".."}};
    const nlohmann::json spare = {{"node", ".."}, {"component", "Probe"}};
    // The node is named by its path and its index in the file. The component index is 1 because
    // 'Arm' lists a Probe first, at index 0.
    const std::string prefabError =
        "Assets/Resources/Tests/Wired.gltf: node 'Rig/Arm' (nodes[1]): component 'Wired' "
        "(components[1]): field 'target' is not set";
    const std::string sceneError =
        "Assets/Scenes/Wired.gltf: node 'Rig/Arm' (nodes[1]): component 'Wired' "
        "(components[1]): field 'target' is not set";
    // clang-format off
    const Case cases[] = {
        {"both set",                 {{"target", target}, {"spare", spare}}, false, ""},
        {"the optional one unset",   {{"target", target}},                   false, ""},
        {"the optional one null",    {{"target", target}, {"spare", nullptr}}, false, ""},
        {"the required one left out", {{"spare", spare}},                    false, prefabError.c_str()},
        {"the required one null",    {{"target", nullptr}, {"spare", spare}}, false, prefabError.c_str()},
        {"in a scene too",           nlohmann::json::object(),               true,  sceneError.c_str()},
    };
    // clang-format on
    for (const Case& c : cases) {
        nlohmann::json wired = c.wired;
        // Added to a copy of the case's fields. For the empty scene case the component becomes
        // just its type, with both references left out.
        wired["type"] = "Wired";
        assets_test::GltfBuilder gltf;
        gltf.Pad(4);
        // The Probe on 'Rig' is what spare points to; the one on 'Arm' records whether Awake ran.
        gltf.doc["nodes"] = {{{"name", "Rig"}, {"children", {1}}, {"extras", {{"components", {{{"type", "Probe"}}}}}}},
                             {{"name", "Arm"}, {"extras", {{"components", {{{"type", "Probe"}}, wired}}}}}};
        // The path decides only how messages name the file, since the content comes from the
        // builder.
        const std::filesystem::path file =
            resources_.AssetRoot() / (c.scene ? "Scenes/Wired.gltf" : "Resources/Tests/Wired.gltf");
        // Kept outside the try block: an unset reference must pass parsing and fail only when the
        // tree is built.
        auto prefab = resources_.ParsePrefab(gltf.Text(), file);
        // Created for scene cases as well, which is why exactly one root is expected after a
        // failed build.
        GameObject* level = engine_.CreateGameObject("Level");
        std::string message;
        try {
            if (c.scene) {
                engine::InstantiateScene(*prefab, engine_);
            } else {
                engine::Instantiate(*prefab, level);
            }
        } catch (const engine::AssetError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.name;
        if (message.empty()) {
            // A scene puts 'Rig' among the engine's roots, while a prefab goes under 'Level', so
            // the search starts in different places.
            GameObject* arm = c.scene ? engine_.FindRoot("Rig")->Find("Arm") : level->Find("Rig/Arm");
            ASSERT_NE(arm, nullptr) << c.name;
            EXPECT_EQ(arm->GetComponent<Wired>()->target.Get(), arm->Parent()) << c.name;
            EXPECT_EQ(arm->GetComponent<Probe>()->awakeCount, 1) << c.name;
        } else {
            // A failed build must undo itself. An empty 'Level' covers the prefab cases, and the
            // root count below covers the scene.
            EXPECT_EQ(level->ChildCount(), 0u) << c.name << ": nothing of the tree stays";
            EXPECT_EQ(engine_.Roots().size(), 1u) << c.name;
        }
        engine_.DestroyImmediate(level);
        // Destroying 'Level' does not reach a 'Rig' built as a scene root. Searching again after
        // each removal avoids holding a pointer to a destroyed object, and the loop ends when
        // FindRoot returns null.
        for (GameObject* root = engine_.FindRoot("Rig"); root; root = engine_.FindRoot("Rig"))
            engine_.DestroyImmediate(root);
    }
}

// Equal pointers mean that the second request returned the first prefab. Scenes differ: two loads
// give two objects.
TEST_F(PrefabTest, PrefabsAreParsedOnceAndShared) {
    auto first = resources_.LoadPrefab("Tests/Tree");
    EXPECT_EQ(first, resources_.LoadPrefab("Tests/Tree"));
    // The file is named by its path from Assets, extension included, the same form that error
    // messages use.
    EXPECT_EQ(first->File(), "Assets/Resources/Tests/Tree.gltf");
    // A scene is read afresh.
    EXPECT_NE(resources_.LoadScene("TwoRoots"), resources_.LoadScene("TwoRoots"));
}

}  // namespace
