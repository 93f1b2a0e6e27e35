/*
 * Exercises the reflection layer with small garden types: each describes itself in a static
 * Reflect method, from which TypeOf builds the type's description. The tests first check names,
 * kinds and property types, then creating and storing values through type-erased objects, and last
 * the JSON reading and writing built on the same properties. Leaf is the nested record that Tree
 * and Shrub hold singly and in lists. Tree registers its accessors as function arguments and Shrub
 * as template arguments, so both ways of registering are covered.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/reflection/ReflectedJson.h"
#include "platform/reflection/TypeOf.h"

namespace {

using engine::DateTime;
using engine::TypeKind;
using engine::TypeOf;

class Leaf {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string v) { name_ = std::move(v); }
    static void Reflect(engine::TypeBuilder<Leaf>& t) {
        t.Name("Garden::Leaf");
        t.Property("Name", &Leaf::Name, &Leaf::SetName).JsonName("name");
    }

private:
    std::string name_;
};

class Tree {
public:
    std::int32_t Rings() const { return rings_; }
    void SetRings(std::int32_t v) { rings_ = v; }
    bool Evergreen() const { return evergreen_; }
    void SetEvergreen(bool v) { evergreen_ = v; }
    const std::optional<std::string>& Note() const { return note_; }
    void SetNote(std::optional<std::string> v) { note_ = std::move(v); }
    const DateTime& Planted() const { return planted_; }
    void SetPlanted(DateTime v) { planted_ = v; }
    const Leaf* Top() const { return top_.get(); }
    void SetTop(std::unique_ptr<Leaf> v) { top_ = std::move(v); }
    const std::vector<Leaf>& Leaves() const { return leaves_; }
    void SetLeaves(std::vector<Leaf> v) { leaves_ = std::move(v); }
    // A fixed value with no setter, to show how a read-only property is written and how it is
    // treated when it appears in the input.
    std::int64_t Age() const { return 7; }
    static void Reflect(engine::TypeBuilder<Tree>& t) {
        t.Name("Garden::Tree");
        t.Property("Rings", &Tree::Rings, &Tree::SetRings).JsonName("rings");
        t.Property("Evergreen", &Tree::Evergreen, &Tree::SetEvergreen).JsonName("evergreen");
        t.Property("Note", &Tree::Note, &Tree::SetNote).JsonName("note");
        t.Property("Planted", &Tree::Planted, &Tree::SetPlanted).JsonName("planted");
        t.Property("Top", &Tree::Top, &Tree::SetTop).JsonName("top");
        t.Property("Leaves", &Tree::Leaves, &Tree::SetLeaves).JsonName("leaves");
        // Registered with a getter alone, which makes the property's canWrite false.
        t.Property("Age", &Tree::Age).JsonName("age");
    }

private:
    std::int32_t rings_ = 0;
    bool evergreen_ = false;
    std::optional<std::string> note_;
    // A plain value, not an optional one, unlike the note above it.
    DateTime planted_;
    std::unique_ptr<Leaf> top_;
    std::vector<Leaf> leaves_;
};

// Tree's shapes, registered with the accessors as template arguments.
class Shrub {
public:
    std::int32_t Rings() const { return rings_; }
    void SetRings(std::int32_t v) { rings_ = v; }
    const std::optional<std::int64_t>& Height() const { return height_; }
    void SetHeight(std::optional<std::int64_t> v) { height_ = v; }
    bool Evergreen() const { return evergreen_; }
    void SetEvergreen(bool v) { evergreen_ = v; }
    const std::optional<std::string>& Note() const { return note_; }
    void SetNote(std::optional<std::string> v) { note_ = std::move(v); }
    const Leaf* Top() const { return top_.get(); }
    void SetTop(std::unique_ptr<Leaf> v) { top_ = std::move(v); }
    const std::optional<std::vector<Leaf>>& Leaves() const { return leaves_; }
    void SetLeaves(std::optional<std::vector<Leaf>> v) { leaves_ = std::move(v); }
    static void Reflect(engine::TypeBuilder<Shrub>& t) {
        t.Name("Garden::Shrub");
        t.Property<&Shrub::Rings, &Shrub::SetRings>("Rings").JsonName("rings");
        t.Property<&Shrub::Height, &Shrub::SetHeight>("Height").JsonName("height");
        t.Property<&Shrub::Evergreen, &Shrub::SetEvergreen>("Evergreen").JsonName("evergreen");
        t.Property<&Shrub::Note, &Shrub::SetNote>("Note").JsonName("note");
        t.Property<&Shrub::Top, &Shrub::SetTop>("Top").JsonName("top");
        t.Property<&Shrub::Leaves, &Shrub::SetLeaves>("Leaves").JsonName("leaves");
    }

private:
    // The members start with values other than zero, false or empty, so a store of such a value is
    // visible as a change: evergreen_ begins as true and the test stores false.
    std::int32_t rings_ = 1;
    std::optional<std::int64_t> height_ = 2;
    bool evergreen_ = true;
    std::optional<std::string> note_ = "n";
    std::unique_ptr<Leaf> top_ = std::make_unique<Leaf>();
    std::optional<std::vector<Leaf>> leaves_ = std::vector<Leaf>(1);
};

// Names come from Reflect for the test's own types and are built from the element for lists. The
// short name drops the namespaces inside the angle brackets too, so std::vector<Garden::Leaf>
// becomes vector<Leaf>.
TEST(TypeOfTest, KindsAndNames) {
    struct Case {
        // A reference, since a Type is identified by its address; the check after the loop relies
        // on TypeOf returning the same object each time.
        const engine::Type& type;
        TypeKind kind;
        const char* fullName;
        const char* shortName;
    };
    const Case cases[] = {
        {TypeOf<bool>(), TypeKind::Boolean, "bool", "bool"},
        {TypeOf<std::int32_t>(), TypeKind::Int32, "std::int32_t", "int32_t"},
        {TypeOf<std::int64_t>(), TypeKind::Int64, "std::int64_t", "int64_t"},
        {TypeOf<std::string>(), TypeKind::String, "std::string", "string"},
        {TypeOf<DateTime>(), TypeKind::DateTime, "engine::DateTime", "DateTime"},
        {TypeOf<float>(), TypeKind::Other, "float", "float"},
        {TypeOf<std::int16_t>(), TypeKind::Other, "short", "short"},
        {TypeOf<Tree>(), TypeKind::Object, "Garden::Tree", "Tree"},
        {TypeOf<std::vector<Leaf>>(), TypeKind::Object, "std::vector<Garden::Leaf>", "vector<Leaf>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.Kind(), c.kind) << c.fullName;
        EXPECT_EQ(c.type.FullName(), c.fullName);
        EXPECT_EQ(c.type.ShortName(), c.shortName);
    }
    EXPECT_EQ(&TypeOf<Tree>(), &TypeOf<Tree>());
    using Map = std::map<int, int>;
    // The alias is needed because the macro would split its arguments at the comma in
    // std::map<int, int>. A map counts as an object but, unlike a vector, not as a constructed
    // generic.
    EXPECT_EQ(TypeOf<Map>().Kind(), TypeKind::Object);
    EXPECT_FALSE(TypeOf<Map>().IsConstructedGeneric());
}

TEST(TypeOfTest, ListsAreGenericOverTheirElement) {
    const engine::Type& list = TypeOf<std::vector<std::int32_t>>();
    ASSERT_TRUE(list.IsConstructedGeneric());
    // Compared by address: list types share one generic definition and differ in their arguments.
    EXPECT_EQ(list.GenericDefinition(), &engine::GenericListDefinition());
    EXPECT_EQ(list.GenericArguments(), std::vector<const engine::Type*>{&TypeOf<std::int32_t>()});
    EXPECT_FALSE(TypeOf<Tree>().IsConstructedGeneric());
}

// The index of a property is its position in Reflect, so moving a registration changes what these
// checks refer to.
TEST(TypeOfTest, PropertiesInDeclarationOrderWithDeclaredTypes) {
    const auto& properties = TypeOf<Tree>().Properties();
    ASSERT_EQ(properties.size(), 7u);
    EXPECT_EQ(properties[2].name, "Note");
    EXPECT_EQ(&properties[2].propertyType(), &TypeOf<std::string>());  // optional declares what it holds
    EXPECT_EQ(&properties[4].propertyType(), &TypeOf<Leaf>());         // so does unique_ptr
    EXPECT_EQ(&properties[6].propertyType(), &TypeOf<std::int64_t>());
    EXPECT_TRUE(properties[0].canWrite);
    EXPECT_FALSE(properties[6].canWrite);
}

// OwnedObject carries a value together with its type, and the list operations compare those types
// before touching the value.
TEST(OwnedObjectTest, ListAppendAndReleaseCheckTypes) {
    const engine::Type& listType = TypeOf<std::vector<Leaf>>();
    engine::OwnedObject list = listType.CreateInstance();
    engine::OwnedObject leaf = TypeOf<Leaf>().CreateInstance();
    // Get returns an untyped pointer, so the cast has to name the type that CreateInstance was
    // called for.
    static_cast<Leaf*>(leaf.Get())->SetName("a");
    EXPECT_EQ(listType.ListCount(list), 0u);
    listType.ListAppend(list, std::move(leaf));
    // Appending takes the object over, which leaves the handle empty.
    EXPECT_FALSE(leaf);
    EXPECT_EQ(listType.ListCount(list), 1u);
    EXPECT_THROW(TypeOf<std::vector<Tree>>().ListCount(list), std::invalid_argument);
    engine::OwnedObject tree = TypeOf<Tree>().CreateInstance();
    EXPECT_THROW(listType.ListAppend(list, std::move(tree)), std::invalid_argument);
    EXPECT_THROW(listType.ListAppend(tree, TypeOf<Leaf>().CreateInstance()), std::invalid_argument);
    // A release under the wrong type throws and leaves the handle as owner; otherwise the correct
    // release on the next line would have nothing to hand out.
    EXPECT_THROW(list.Release(TypeOf<Tree>()), std::bad_cast);
    // Release gives up ownership, so the raw pointer goes straight into a unique_ptr to be
    // deleted.
    std::unique_ptr<std::vector<Leaf>> leaves(static_cast<std::vector<Leaf>*>(list.Release(listType)));
    // The size is still 1, so the rejected append of a tree added nothing.
    ASSERT_EQ(leaves->size(), 1u);
    EXPECT_EQ(leaves->at(0).Name(), "a");
}

// A property can be stored through a function for its kind, which takes the raw value, or through
// set, which takes an AnyValue. Both are checked by reading the result back through the getters.
TEST(TypeBuilderTest, TypedStoresReachTheSetterAsTheGenericOneDoes) {
    const auto& properties = TypeOf<Shrub>().Properties();
    ASSERT_EQ(properties.size(), 6u);
    const auto& rings = properties[0];
    const auto& height = properties[1];
    const auto& evergreen = properties[2];
    const auto& note = properties[3];
    const auto& top = properties[4];
    const auto& leaves = properties[5];
    // Each property has the typed store of its kind only, and every one can be set to null.
    EXPECT_TRUE(rings.setInteger && height.setInteger && evergreen.setBoolean && note.setString);
    EXPECT_TRUE(top.setObject && leaves.setObject);
    // A reader can test these stores to find out which kind of value a property accepts, so a
    // store of another kind must be empty.
    EXPECT_FALSE(rings.setString || rings.setObject || note.setInteger || top.setInteger || leaves.setString);
    for (const auto& property : properties) EXPECT_TRUE(property.setNull) << property.name;

    Shrub shrub;
    rings.setInteger(&shrub, 7);
    // 1LL << 40 does not fit in 32 bits, so the value shows that the integer store is not narrowed
    // on its way to a 64-bit property. The same store also serves the 32-bit Rings.
    height.setInteger(&shrub, 1LL << 40);
    evergreen.setBoolean(&shrub, false);
    note.setString(&shrub, "tall");
    engine::OwnedObject leaf = TypeOf<Leaf>().CreateInstance();
    static_cast<Leaf*>(leaf.Get())->SetName("up");
    top.setObject(&shrub, std::move(leaf));
    engine::OwnedObject list = TypeOf<std::vector<Leaf>>().CreateInstance();
    // The list is filled through its real type before it is handed over; afterwards the shrub owns
    // the elements.
    static_cast<std::vector<Leaf>*>(list.Get())->resize(3);
    leaves.setObject(&shrub, std::move(list));
    EXPECT_EQ(shrub.Rings(), 7);
    EXPECT_EQ(shrub.Height(), 1LL << 40);
    EXPECT_FALSE(shrub.Evergreen());
    EXPECT_EQ(shrub.Note(), "tall");
    ASSERT_NE(shrub.Top(), nullptr);
    EXPECT_EQ(shrub.Top()->Name(), "up");
    EXPECT_EQ(shrub.Leaves()->size(), 3u);
    // An object store checks the type as well: a single leaf is not a list of leaves.
    EXPECT_THROW(leaves.setObject(&shrub, TypeOf<Leaf>().CreateInstance()), std::invalid_argument);

    // The generic store: held values, including those of optional properties, and null.
    rings.set(&shrub, engine::AnyValue(std::int32_t{9}));
    note.set(&shrub, engine::AnyValue(std::string("low")));
    EXPECT_EQ(shrub.Rings(), 9);
    EXPECT_EQ(shrub.Note(), "low");
    // The generic store does not convert. Text that looks like a number is refused here, whereas
    // the JSON reader accepts it.
    EXPECT_THROW(rings.set(&shrub, engine::AnyValue(std::string("9"))), std::invalid_argument);
    // Null means empty for optional and pointer properties and the zero value for plain ones, so
    // Rings goes from 9 to 0.
    for (const auto& property : properties) property.setNull(&shrub);
    EXPECT_EQ(shrub.Rings(), 0);
    EXPECT_EQ(shrub.Height(), std::nullopt);
    EXPECT_FALSE(shrub.Evergreen());
    EXPECT_EQ(shrub.Note(), std::nullopt);
    EXPECT_EQ(shrub.Top(), nullptr);
    EXPECT_EQ(shrub.Leaves(), std::nullopt);
    note.set(&shrub, engine::AnyValue(std::string("again")));
    // An AnyValue holding nothing acts as null. The line before it stores text first, so there is
    // something to clear.
    note.set(&shrub, engine::AnyValue());
    EXPECT_EQ(shrub.Note(), std::nullopt);
}

TEST(ReflectedJsonTest, WritesAnnotatedPropertiesAndReadsThemBack) {
    Tree tree;
    tree.SetRings(12);
    tree.SetNote("old");
    // Seven microseconds must come out as six digits, .000007, with Z marking UTC.
    tree.SetPlanted(DateTime(2001, 2, 3, 4, 5, 6, engine::DateTimeKind::Utc).AddMicroseconds(7));
    tree.SetTop(std::make_unique<Leaf>());
    tree.SetLeaves(std::vector<Leaf>(2));
    const auto json = engine::ToJson(tree);
    // Compares the text exactly, so the order of the keys counts. It follows the registration
    // order, where a plain nlohmann::json object would sort its keys.
    EXPECT_EQ(json.dump(), R"({"rings":12,"evergreen":false,"note":"old","planted":"2001-02-03T04:05:06.000007Z",)"
                           R"("top":{"name":""},"leaves":[{"name":""},{"name":""}],"age":7})");
    // The text contains age, which has no setter. Reading must pass over it without an error, and
    // the copy writes 7 again because the getter supplies it.
    const Tree back = engine::FromJson<Tree>(nlohmann::json::parse(json.dump()));
    EXPECT_EQ(engine::ToJson(back), json);
    const Tree nulls = engine::FromJson<Tree>(nlohmann::json::parse(R"({"note":null,"top":null,"age":1})"));
    EXPECT_FALSE(nulls.Note().has_value());
    EXPECT_EQ(nulls.Top(), nullptr);
}

// A scalar may arrive as another scalar type if it converts completely. Partial numbers, unknown
// words, containers and values out of range are refused.
TEST(ReflectedJsonTest, ScalarsReadLenientlyButNotLoosely) {
    const std::vector<std::pair<const char*, std::string>> good = {
        {R"({"rings":"12"})", "12"},           {R"({"rings":12})", "12"}, {R"({"evergreen":1})", "true"},
        {R"({"evergreen":"false"})", "false"}, {R"({"note":5})", "5"},    {R"({"note":true})", "true"}};
    for (const auto& [text, value] : good) {
        const Tree t = engine::FromJson<Tree>(nlohmann::json::parse(text));
        const auto j = engine::ToJson(t);
        // Each input has one member, so its first key names the property to look up in the output.
        const std::string key = nlohmann::json::parse(text).begin().key();
        // Strings are compared without their quotes and other values by their JSON text, so one
        // expected string serves both.
        EXPECT_EQ(j[key].is_string() ? j[key].get<std::string>() : j[key].dump(), value) << text;
    }
    // 2147483648 is 2^31, one more than the largest 32-bit signed integer.
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse(R"({"rings":2147483648})")), std::out_of_range);
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse(R"({"rings":"12x"})")), std::invalid_argument);
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse(R"({"evergreen":"yes"})")), std::invalid_argument);
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse(R"({"note":[]})")), std::invalid_argument);
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse(R"({"leaves":{}})")), nlohmann::json::exception);
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse("[]")), std::invalid_argument);
    // The text has the right form, but 30 February does not exist, so the error is one of range
    // and not of format.
    EXPECT_THROW(engine::FromJson<Tree>(nlohmann::json::parse(R"({"planted":"2001-02-30T00:00:00"})")),
                 std::out_of_range);
}

}  // namespace
