/*
 * Reads component fields from JSON through the descriptions a class gives of itself, and checks
 * the values, the error texts and the late binding of references. Target carries one field of each
 * kind under test, and TestContext stands in for the loader by resolving node paths and holding
 * deferred work. Configure reads plain values at once but leaves node references to the deferred
 * work, so RunDeferred must be called after the referenced nodes exist. Wrong values surface as
 * FieldError with a message that leads to the field.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldReader.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Script.h"
#include "platform/core/ValueRefusal.h"

namespace {

using engine::FieldContext;
using engine::GameObject;
using engine::LogCapture;

enum class Mode { Slow, Fast };

}  // namespace

// A specialisation has to be declared in a namespace enclosing the primary template, so the
// unnamed namespace is closed before it and reopened after. The order of the pairs is the order in
// which the error text lists the names.
template <>
struct engine::EnumNames<Mode> {
    static constexpr std::pair<Mode, std::string_view> kValues[] = {{Mode::Slow, "Slow"}, {Mode::Fast, "Fast"}};
};

namespace {

struct Tuning {
    float speed = 1.0f;
    std::vector<int> steps;
    // A nested struct describes itself the same way as a component, which lets errors inside it be
    // reported under the outer field.
    static void Describe(engine::Describer<Tuning>& d) {
        d.Field("speed", &Tuning::speed).Field("steps", &Tuning::steps);
    }
};

class Target : public engine::Script {
public:
    static void Describe(engine::Describer<Target>& d) {
        // Field binds a data member directly, while Setter passes the parsed value to a method
        // that may change or refuse it. The key strings are what the JSON must use; an undescribed
        // key is an error.
        d.Field("count", &Target::count)
            .Field("mode", &Target::mode)
            .Field("color", &Target::color)
            .Field("tuning", &Target::tuning)
            .Field("other", &Target::other)
            .Field("peer", &Target::peer)
            .Setter("scale", &Target::SetScale)
            .Setter("size", &Target::SetSize)
            .Setter("label", &Target::SetLabel);
    }
    // Doubling makes the setter's work visible: 4 in the JSON ends up as 8, which a direct write
    // to the member could not give.
    void SetScale(float s) { scale = s * 2.0f; }
    void SetSize(float s) {
        // Written as a negated comparison so that NaN is refused too, which s <= 0 would let
        // through. The member is left alone on refusal.
        if (!(s > 0.0f)) return engine::ValueRefusal::Refuse("Target::SetSize", *this, "the size must be positive");
        size = s;
    }
    void SetLabel(std::string text) {
        // The second way to refuse: the exception's text becomes part of the field error, with its
        // "Target::SetLabel:" prefix kept.
        if (text.empty()) throw std::invalid_argument("Target::SetLabel: the label is empty");
        label = std::move(text);
    }

    int count = 0;
    Mode mode = Mode::Slow;
    engine::ColorF color{};
    Tuning tuning;
    engine::Ref<GameObject> other;
    engine::Ref<Target> peer;
    float scale = 0.0f;
    float size = 1.0f;
    std::string label = "none";
};

// Resolves node paths by name among the children of a root, like the loader does inside a tree.
class TestContext final : public FieldContext {
public:
    explicit TestContext(GameObject& root) : root_(root), self_(&root) {}
    void SetSelf(GameObject& self) { self_ = &self; }
    GameObject& Self() override { return *self_; }
    GameObject* FindNode(GameObject& from, std::string_view path) override {
        // A leading slash starts the search at the root, so "/A" looks for "A" there. Any other
        // path is searched from the node passed in.
        if (!path.empty() && path[0] == '/') return root_.Find(path.substr(1));
        return from.Find(path);
    }
    std::shared_ptr<engine::Prefab> LoadPrefab(std::string_view) override { return nullptr; }
    std::shared_ptr<engine::Material> FindMaterial(const nlohmann::json&) override { return nullptr; }
    std::shared_ptr<engine::Mesh> FindMesh(const nlohmann::json&) override { return nullptr; }
    // Work is stored rather than run, because the nodes it looks for may not have been created
    // yet.
    void Defer(std::function<void()> work) override { deferred.push_back(std::move(work)); }
    void RunDeferred() {
        // If an item throws, the list is not cleared, so the tests that expect failures use a new
        // context per case.
        for (auto& w : deferred) w();
        deferred.clear();
    }
    std::vector<std::function<void()>> deferred;

private:
    GameObject& root_;
    GameObject* self_;
};

class FieldTableTest : public ::testing::Test {
protected:
    // The registry is global and outlives the fixture, so tests run in one process register the
    // same type under the same name repeatedly.
    void SetUp() override { engine::ComponentRegistry::Global().Register<Target>("Target"); }
    engine::Engine engine_;
};

TEST_F(FieldTableTest, ConfiguresEveryValueKindAndResolvesReferencesAfterTheTreeExists) {
    GameObject* root = engine_.CreateGameObject("Root");
    auto* target = root->AddComponent<Target>();
    TestContext ctx(*root);
    const auto* type = engine::ComponentRegistry::Global().Find("Target");
    ASSERT_NE(type, nullptr);
    // 3.0 is accepted for an integer because it has no fractional part, and the "type" key is
    // allowed although Target does not describe it. Three colour components leave alpha at 1.
    type->Configure(*target,
                    nlohmann::json::parse(R"({"type": "Target", "count": 3.0, "mode": "Fast", "color": [1, 0.5, 0],
                        "tuning": {"speed": 2.5, "steps": [1, 2]}, "other": {"node": "A/B"},
                        "peer": {"node": "/A", "component": "Target"}, "scale": 4})"),
                    ctx);
    // The referenced nodes appear only after the fields were read.
    GameObject* a = engine_.CreateGameObject("A", root);
    GameObject* b = engine_.CreateGameObject("B", a);
    auto* peer = a->AddComponent<Target>();
    // Both references are looked up here: "A/B" relative to the root, "/A" from the root by its
    // slash, followed by the Target component on that node.
    ctx.RunDeferred();

    EXPECT_EQ(target->count, 3);
    EXPECT_EQ(target->mode, Mode::Fast);
    EXPECT_EQ(target->color, engine::ColorF(1, 0.5f, 0, 1));
    EXPECT_EQ(target->tuning.speed, 2.5f);
    EXPECT_EQ(target->tuning.steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(target->other.Get(), b);
    EXPECT_EQ(target->peer.Get(), peer);
    EXPECT_EQ(target->scale, 8.0f);
}

TEST_F(FieldTableTest, BadValuesFailWithAMessageNamingTheField) {
    GameObject* root = engine_.CreateGameObject("Root");
    auto* target = root->AddComponent<Target>();
    const auto* type = engine::ComponentRegistry::Global().Find("Target");
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages nest from the outside in: a bad array element in a nested struct gives the outer
    // field, the inner field, then the zero-based index, so [1] is the second element.
    const Case cases[] = {
        {R"({"count": "3"})", "field 'count': expected an integer, got string \"3\""},
        {R"({"count": 2.5})", "field 'count': expected an integer, got number 2.5"},
        {R"({"mode": "Medium"})", "field 'mode': unknown value 'Medium' (one of: Slow, Fast)"},
        {R"({"color": [1, 2]})", "field 'color': expected a colour [r, g, b(, a)], got array [1,2]"},
        {R"({"tuning": {"sped": 1}})", "field 'tuning': unknown field 'sped'"},
        {R"({"tuning": {"steps": [1, "x"]}})",
         "field 'tuning': field 'steps': [1]: expected an integer, got string \"x\""},
        {R"({"mass": 1})", "unknown field 'mass'"},
        {R"({"other": "A"})", "field 'other': expected a reference {\"node\": ...}, got string \"A\""},
    };
    for (const auto& c : cases) {
        TestContext ctx(*root);
        try {
            type->Configure(*target, nlohmann::json::parse(c.json), ctx);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const engine::FieldError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
}

TEST_F(FieldTableTest, ValuesASetterRefusesFailTheFieldLikeValuesOfTheWrongType) {
    GameObject* root = engine_.CreateGameObject("Root");
    auto* target = root->AddComponent<Target>();
    const auto* type = engine::ComponentRegistry::Global().Find("Target");
    // The second case reads a valid nested struct as well, and the message must name just the
    // size. The first two refusals come through ValueRefusal and gain the offending value; the
    // thrown one keeps its own text.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"size": -1})", "field 'size': the size must be positive, got -1"},
        {R"({"tuning": {"speed": 3}, "size": 0})", "field 'size': the size must be positive, got 0"},
        {R"({"label": ""})", "field 'label': Target::SetLabel: the label is empty"},
    };
    for (const auto& [json, message] : cases) {
        TestContext ctx(*root);
        LogCapture log;
        try {
            type->Configure(*target, nlohmann::json::parse(json), ctx);
            ADD_FAILURE() << "no error for " << json;
        } catch (const engine::FieldError& e) {
            EXPECT_EQ(std::string(e.what()), message) << json;
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "a refusal read from an asset is not also logged";
    }
    EXPECT_EQ(target->size, 1.0f);
    EXPECT_EQ(target->label, "none");

    // Called from code, the same refusal is an error line and the value stays.
    LogCapture log;
    target->SetSize(-2.0f);
    EXPECT_EQ(log.Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Target::SetSize on 'Root': the size must be positive; ignored"});
    EXPECT_EQ(target->size, 1.0f);
    TestContext ctx(*root);
    // An accepted value in between shows that reading from an asset leaves no lasting effect: the
    // next refusal from code is logged again, making two lines, and 2.5 stays.
    type->Configure(*target, nlohmann::json::parse(R"({"size": 2.5})"), ctx);
    target->SetSize(-2.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u) << "the asset's scope ended with its field";
    EXPECT_EQ(target->size, 2.5f);
}

TEST_F(FieldTableTest, DanglingReferencesFailWhenResolved) {
    GameObject* root = engine_.CreateGameObject("Root");
    auto* target = root->AddComponent<Target>();
    engine_.CreateGameObject("Plain", root);
    const auto* type = engine::ComponentRegistry::Global().Find("Target");
    const std::pair<const char*, const char*> cases[] = {
        {R"({"other": {"node": "Missing"}})", "no node 'Missing'"},
        {R"({"peer": {"node": "Plain"}})", "node 'Plain' has no component of the field's type"},
        {R"({"peer": {"node": "Plain", "component": "Nope"}})", "unknown component type 'Nope'"},
    };
    for (const auto& [json, message] : cases) {
        TestContext ctx(*root);
        // Stands outside the try block on purpose: reading a dangling reference must succeed, and
        // the error may come no earlier than the deferred lookup.
        type->Configure(*target, nlohmann::json::parse(json), ctx);
        try {
            ctx.RunDeferred();
            ADD_FAILURE() << "no error for " << json;
        } catch (const engine::FieldError& e) {
            EXPECT_EQ(std::string(e.what()), message) << json;
        }
    }
}

}  // namespace
