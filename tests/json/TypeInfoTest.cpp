/*
 * Checks how the Deserializer learns a class through reflection: which properties get an accessor,
 * how bases are merged in, and how objects are created and counted. The small classes at the top
 * each isolate one case, such as a missing JSON name, a read-only property or a base at an offset.
 * Tests either let the Deserializer build its type information on demand or seed it with TypeInfo
 * entries that carry their own creator or accessor factory. The constructor count dump, with a
 * type name, a tab and a count on a line, shows what was cached and made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

#include "json/Deserializer.h"
#include "tests/json/Sample.h"

namespace Brisko::Json {
namespace {

class Plain {
public:
    std::int32_t X() const { return x_; }
    void SetX(std::int32_t v) { x_ = v; }
    static void Reflect(engine::TypeBuilder<Plain>& t) {
        t.Name("Plain");
        t.Property("X", &Plain::X, &Plain::SetX);  // no JSON name: never read
    }

private:
    // Differs from the 1 and 2 that the tests send under the key X, so a write would show.
    std::int32_t x_ = 5;
};

class Animal {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string v) { name_ = std::move(v); }
    std::int32_t Legs() const { return legs_; }
    void SetLegs(std::int32_t v) { legs_ = v; }
    static void Reflect(engine::TypeBuilder<Animal>& t) {
        t.Name("Zoo::Animal");
        t.Property("Name", &Animal::Name, &Animal::SetName).JsonName("name");
        t.Property("Legs", &Animal::Legs, &Animal::SetLegs).JsonName("legs");
    }

private:
    std::string name_;
    // The tests send other numbers than 4, which makes it visible whether legs reached this class
    // or a derived one.
    std::int32_t legs_ = 4;
};

// Declares the key legs again with its own setter. The nearer declaration wins, so the key fills
// dogLegs_ and Animal's legs_ keeps its 4.
class Dog : public Animal {
public:
    std::int32_t DogLegs() const { return dogLegs_; }
    void SetDogLegs(std::int32_t v) { dogLegs_ = v; }
    static void Reflect(engine::TypeBuilder<Dog>& t) {
        t.Name("Zoo::Dog");
        t.Base<Animal>();
        t.Property("DogLegs", &Dog::DogLegs, &Dog::SetDogLegs).JsonName("legs");
    }

private:
    std::int32_t dogLegs_ = 0;
};

// Adds no properties, so what it reads comes from its bases: legs from Dog and name, two levels
// up, from Animal.
class Puppy : public Dog {
public:
    static void Reflect(engine::TypeBuilder<Puppy>& t) {
        t.Name("Zoo::Puppy");
        t.Base<Dog>();
    }
};

// Takes up the front of TaggedAnimal. A setter that took the address of the whole object for its
// Animal part could write into this memory, and the check for 77 is there to notice it.
struct Tag {
    virtual ~Tag() = default;
    std::int64_t tag = 77;
};

// Animal is not the first subobject, so a pointer to the whole is not a pointer to it.
class TaggedAnimal : public Tag, public Animal {
public:
    static void Reflect(engine::TypeBuilder<TaggedAnimal>& t) {
        t.Name("Zoo::TaggedAnimal");
        t.Base<Animal>();
    }
};

// Count has no setter, so it gets no accessor and its key is skipped. SetSecret is private but
// still usable, because Reflect is a member and may take its address.
class Guarded {
public:
    std::int32_t Count() const { return count_; }
    std::int32_t Secret() const { return secret_; }
    static void Reflect(engine::TypeBuilder<Guarded>& t) {
        t.Name("Guarded");
        t.Property("Count", &Guarded::Count).JsonName("count");
        t.Property("Secret", &Guarded::Secret, &Guarded::SetSecret).JsonName("secret");
    }

private:
    void SetSecret(std::int32_t v) { secret_ = v; }
    std::int32_t count_ = 1;
    std::int32_t secret_ = 0;
};

// Holds a list of objects, so one call to Deserialize makes the holder, the list and its elements,
// each counted under its own type.
class Holder {
public:
    const std::optional<std::vector<Plain>>& Items() const { return items_; }
    void SetItems(std::optional<std::vector<Plain>> v) { items_ = std::move(v); }
    static void Reflect(engine::TypeBuilder<Holder>& t) {
        t.Name("Holder");
        t.Property("Items", &Holder::Items, &Holder::SetItems).JsonName("items");
    }

private:
    std::optional<std::vector<Plain>> items_;
};

// Asking for the type information of this class is expected to throw std::invalid_argument.
class Unnamed {
public:
    std::int32_t X() const { return 0; }
    void SetX(std::int32_t) {}
    static void Reflect(engine::TypeBuilder<Unnamed>& t) { t.Property("X", &Unnamed::X, &Unnamed::SetX).JsonName(""); }
};

// The only declared constructor needs an argument, so no instance can be made by default and
// Deserialize ends in std::logic_error.
class NoDefault {
public:
    explicit NoDefault(int) {}
    static void Reflect(engine::TypeBuilder<NoDefault>& t) { t.Name("NoDefault"); }
};

TEST(TypeInfoTest, ClassWithoutAnnotatedPropertiesSkipsEveryKey) {
    Deserializer d(std::nullopt, 4);
    // The unknown keys hold a number, a list with an object inside and a null, so skipping has to
    // step over whole nested values.
    auto plain = d.Deserialize<Plain>(R"({"X":1,"x":[1,{"z":"w"}],"y":null})");
    EXPECT_EQ(plain->X(), 5);
    EXPECT_EQ(d.GetOrMakeTypeInfo(engine::TypeOf<Plain>()).propertyAccessors.Count(), 0);
}

TEST(TypeInfoTest, InheritedPropertiesAreReadAndNearerDeclarationsWin) {
    Deserializer d(std::nullopt, 4);
    auto dog = d.Deserialize<Dog>(R"({"name":"Rex","legs":3})");
    EXPECT_EQ(dog->Name(), "Rex");
    EXPECT_EQ(dog->DogLegs(), 3);
    EXPECT_EQ(dog->Legs(), 4);
    auto puppy = d.Deserialize<Puppy>(R"({"name":"Bit","legs":2})");
    EXPECT_EQ(puppy->Name(), "Bit");
    EXPECT_EQ(puppy->DogLegs(), 2);
    EXPECT_EQ(puppy->Legs(), 4);
    // Bases are cached on the way, before the types derived from them.
    const std::string dump = d.DumpConstructorCount();
    // Animal has an entry with count 0: making the information for Dog made that of its base too,
    // but no Animal was created on its own.
    EXPECT_NE(dump.find("Zoo::Animal\t0\n"), std::string::npos);
    EXPECT_NE(dump.find("Zoo::Dog\t1\n"), std::string::npos);
    EXPECT_NE(dump.find("Zoo::Puppy\t1\n"), std::string::npos);
}

TEST(TypeInfoTest, InheritedSetterReachesABaseAtAnOffset) {
    Deserializer d(std::nullopt, 4);
    auto tagged = d.Deserialize<TaggedAnimal>(R"({"name":"Tig","legs":3})");
    EXPECT_EQ(tagged->Name(), "Tig");
    EXPECT_EQ(tagged->Legs(), 3);
    EXPECT_EQ(tagged->tag, 77);
}

TEST(TypeInfoTest, ReadOnlyPropertyIsIgnoredAndPrivateSetterIsUsed) {
    Deserializer d(std::nullopt, 4);
    auto g = d.Deserialize<Guarded>(R"({"count":9,"secret":8})");
    EXPECT_EQ(g->Count(), 1);
    EXPECT_EQ(g->Secret(), 8);
    auto& info = d.GetOrMakeTypeInfo(engine::TypeOf<Guarded>());
    EXPECT_EQ(info.FindAccessor("count"), nullptr);
    EXPECT_NE(info.FindAccessor("secret"), nullptr);
}

TEST(TypeInfoTest, ConstructionCountsPerType) {
    Deserializer d(std::nullopt, 4);
    // The key X is skipped, as Plain gives it no JSON name, yet the object around it is made and
    // counted like the two empty ones.
    d.Deserialize<Holder>(R"({"items":[{},{"X":2},{}]})");
    const std::string dump = d.DumpConstructorCount();
    EXPECT_NE(dump.find("Holder\t1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("std::vector<Plain>\t1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Plain\t3\n"), std::string::npos) << dump;
    // Three lines in all: the integer type behind X gets no entry, since no accessor was made for
    // it.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3);

    // The counts wrap rather than overflow.
    auto& plain = d.GetOrMakeTypeInfo(engine::TypeOf<Plain>());
    plain.constructCount = std::numeric_limits<std::int32_t>::max();
    d.Deserialize<Holder>(R"({"items":[{}]})");
    EXPECT_EQ(plain.constructCount, std::numeric_limits<std::int32_t>::min());
}

TEST(TypeInfoTest, SeededEntriesAreUsedAndTheFirstOfATypeStays) {
    std::vector<std::unique_ptr<Deserializer::TypeInfo>> seeds;
    // Returns a creator that holds its own copy of name, because it runs after makeDog has
    // returned.
    const auto makeDog = [](std::string name) {
        return [name] {
            engine::OwnedObject dog = engine::TypeOf<Dog>().CreateInstance();
            // Get returns an untyped pointer, so the cast must name the very type that was
            // created.
            static_cast<Dog*>(dog.Get())->SetName(name);
            return dog;
        };
    };
    seeds.push_back(std::make_unique<Deserializer::TypeInfo>(engine::TypeOf<Dog>(), makeDog("first")));
    seeds.push_back(std::make_unique<Deserializer::TypeInfo>(engine::TypeOf<Dog>(), makeDog("second")));
    Deserializer d(std::move(seeds), 4);
    // Both seeds are for Dog and the first is kept. With no keys in the input, the name given by
    // its creator remains.
    EXPECT_EQ(d.Deserialize<Dog>("{}")->Name(), "first");
    EXPECT_EQ(d.Deserialize<Dog>(R"({"name":"merged"})")->Name(), "merged");  // bases merged into seeds
}

TEST(TypeInfoTest, SeededCreatorMakesListElementsToo) {
    std::vector<std::unique_ptr<Deserializer::TypeInfo>> seeds;
    seeds.push_back(std::make_unique<Deserializer::TypeInfo>(engine::TypeOf<Plain>(), [] {
        engine::OwnedObject plain = engine::TypeOf<Plain>().CreateInstance();
        static_cast<Plain*>(plain.Get())->SetX(42);
        return plain;
    }));
    Deserializer d(std::move(seeds), 4);
    auto holder = d.Deserialize<Holder>(R"({"items":[{},{}]})");
    ASSERT_EQ(holder->Items()->size(), 2u);
    // The input objects are empty and Plain itself starts at 5, so 42 shows that the seeded
    // creator made the elements.
    EXPECT_EQ(holder->Items()->at(0).X(), 42);
    EXPECT_EQ(holder->Items()->at(1).X(), 42);
    // Objects from a seeded creator are counted like those made by default.
    EXPECT_NE(d.DumpConstructorCount().find("Plain\t2\n"), std::string::npos);
}

TEST(TypeInfoTest, AccessorFactoryReplacesTheDefaultAccessor) {
    std::vector<std::unique_ptr<Deserializer::TypeInfo>> seeds;
    // A null creator leaves creation to the default. The factory is called for a property and
    // receives that property's type, not the class's; where it returns null, as for Legs, the
    // default accessor is used.
    seeds.push_back(std::make_unique<Deserializer::TypeInfo>(
        engine::TypeOf<Animal>(), nullptr,
        [](const engine::Type& type,
           const engine::PropertyInfo& property) -> std::unique_ptr<Deserializer::IPropertyAccessor> {
            if (property.name != "Name") return nullptr;
            EXPECT_EQ(&type, &engine::TypeOf<std::string>());
            return std::make_unique<Deserializer::PropertyAccessor<Animal, std::string>>(
                [](Animal& a, std::string v) { a.SetName("typed " + v); });
        }));
    Deserializer d(std::move(seeds), 4);
    auto animal = d.Deserialize<Animal>(R"({"name":"Ox","legs":2})");
    // The prefix shows that the factory's accessor set the name, while Legs below came through the
    // default one.
    EXPECT_EQ(animal->Name(), "typed Ox");
    EXPECT_EQ(animal->Legs(), 2);
}

// Copies the list it is given and leaves it as it was, as an accessor may.
class CopyingItemsAccessor final : public Deserializer::IPropertyAccessor {
public:
    const engine::Type& Type() const override { return engine::TypeOf<std::vector<Plain>>(); }
    // A list arrives as an object through SetObject, so there is nothing to do here.
    void Set(const engine::InstanceRef&, engine::AnyValue&&) override {}
    // An accessor is free to move the contents out of value. This one copies through a const
    // pointer, so the list is still full when control returns to the deserializer.
    void SetObject(const engine::InstanceRef& target, engine::OwnedObject&& value) override {
        static_cast<Holder*>(target.object)->SetItems(*static_cast<const std::vector<Plain>*>(value.Get()));
    }
};

TEST(TypeInfoTest, AListAnAccessorLeftFullIsNotUsedAgain) {
    std::vector<std::unique_ptr<Deserializer::TypeInfo>> seeds;
    seeds.push_back(std::make_unique<Deserializer::TypeInfo>(
        engine::TypeOf<Holder>(), nullptr,
        [](const engine::Type&, const engine::PropertyInfo&) -> std::unique_ptr<Deserializer::IPropertyAccessor> {
            return std::make_unique<CopyingItemsAccessor>();
        }));
    Deserializer d(std::move(seeds), 4);
    EXPECT_EQ(d.Deserialize<Holder>(R"({"items":[{},{}]})")->Items()->size(), 2u);
    // Were the first list reused with its 2 elements still in it, this would give 3 instead of 1.
    EXPECT_EQ(d.Deserialize<Holder>(R"({"items":[{}]})")->Items()->size(), 1u);
}

TEST(TypeInfoTest, AccessorsSharedWithAnotherDeserializerUseTheirOwnTypeInformation) {
    // Information made by one deserializer and handed to another shares the base's accessors; each
    // deserializer counts what it makes itself.
    Deserializer first(std::nullopt, 4);
    std::vector<std::unique_ptr<Deserializer::TypeInfo>> seeds;
    // MakeTypeInfo hands over a separate entry, which passes to second through the seeds. first is
    // declared earlier and so outlives second, which matters because they share accessors.
    seeds.push_back(first.MakeTypeInfo(engine::TypeOf<Dog>()));
    Deserializer second(std::move(seeds), 4);
    EXPECT_EQ(first.Deserialize<Animal>(R"({"name":"Rex","legs":3})")->Legs(), 3);
    auto dog = second.Deserialize<Dog>(R"({"name":"Fido","legs":5})");
    EXPECT_EQ(dog->Name(), "Fido");
    EXPECT_EQ(dog->DogLegs(), 5);
    // Runs after second has used the shared accessors, so that use must not have tied them to the
    // information held by second.
    EXPECT_EQ(first.Deserialize<Animal>(R"({"name":"Rex","legs":3})")->Name(), "Rex");
    // Both deserializers know std::string through the name property, but strings that are set are
    // not counted as constructed objects, so the count stays 0.
    EXPECT_NE(first.DumpConstructorCount().find("std::string\t0\n"), std::string::npos);
    EXPECT_NE(second.DumpConstructorCount().find("std::string\t0\n"), std::string::npos);
    EXPECT_NE(second.DumpConstructorCount().find("Zoo::Dog\t1\n"), std::string::npos);
}

TEST(TypeInfoTest, AccessorsRefuseTargetsAndValuesOfOtherTypes) {
    // This accessor is bound to its types at compile time and reports a mismatch with
    // std::bad_cast. An Animal is refused although it is the base of Dog, and a string is refused
    // as an integer.
    Deserializer::PropertyAccessor<Dog, std::int32_t> typed([](Dog& dog, std::int32_t v) { dog.SetDogLegs(v); });
    engine::OwnedObject animal = engine::TypeOf<Animal>().CreateInstance();
    engine::OwnedObject dog = engine::TypeOf<Dog>().CreateInstance();
    EXPECT_THROW(typed.Set(animal.Instance(), std::int32_t{1}), std::bad_cast);
    EXPECT_THROW(typed.Set(dog.Instance(), std::string("x")), std::bad_cast);
    typed.Set(dog.Instance(), std::int32_t{6});
    EXPECT_EQ(static_cast<Dog*>(dog.Get())->DogLegs(), 6);

    Deserializer d(std::nullopt, 4);
    // This accessor comes from reflection and reports mismatches with std::invalid_argument
    // instead. The property belongs to Animal, yet a Dog is accepted as the target.
    auto* name = d.GetOrMakeTypeInfo(engine::TypeOf<Dog>()).FindAccessor("name");
    ASSERT_NE(name, nullptr);
    EXPECT_THROW(name->Set(dog.Instance(), std::int32_t{1}), std::invalid_argument);
    engine::OwnedObject plain = engine::TypeOf<Plain>().CreateInstance();
    EXPECT_THROW(name->Set(plain.Instance(), std::string("x")), std::invalid_argument);
    // The string path checks the target the same way, and reaches an inherited property.
    EXPECT_THROW(name->SetString(plain.Instance(), "x"), std::invalid_argument);
    name->SetString(dog.Instance(), "Rex");
    EXPECT_EQ(static_cast<Dog*>(dog.Get())->Name(), "Rex");
    EXPECT_THROW(typed.SetString(dog.Instance(), "x"), std::bad_cast);
}

TEST(TypeInfoTest, ListWithOtherThanOneArgumentIsRefused) {
    // Builds a type by hand that uses the list definition but has two arguments. A list has one
    // element type, so a count other than 1 is refused while the information is being made.
    engine::TypeSettings s;
    s.fullName = "Pair<A, B>";
    s.kind = engine::TypeKind::Object;
    s.genericDefinition = &engine::GenericListDefinition;
    s.genericArguments = {&engine::TypeOf<std::int32_t>, &engine::TypeOf<bool>};
    const engine::Type pair(std::move(s));
    try {
        Deserializer::TypeInfo info(pair);
        // FAIL returns from the test rather than throwing, so the handler below sees just the
        // errors of the constructor.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unexpected generic argument count 2 type=Pair<A, B>");
    }
}

TEST(TypeInfoTest, ListInformationWithoutElementTypeIsNotAList) {
    std::vector<std::unique_ptr<Deserializer::TypeInfo>> seeds;
    seeds.push_back(std::make_unique<Deserializer::TypeInfo>(engine::TypeOf<std::vector<std::int32_t>>()));
    // Removing the element type after construction leaves an entry that is no longer treated as a
    // list, though its type is still a std::vector.
    seeds.back()->elementType = nullptr;
    Deserializer d(std::move(seeds), 4);
    try {
        d.Deserialize<testing::Sample>(R"({"ints":[1]})");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // p=9 is the offset of the 1 right after the bracket, counted from 0. t gives the short
        // name of the class being filled, without its namespaces.
        EXPECT_STREQ(e.what(),
                     "Brisko.Json.Deserializer: std::vector<std::int32_t> is not List<> k=ints t=Sample p=9 c=1");
    }
}

TEST(TypeInfoTest, FailuresLeaveNothingCachedForTheType) {
    Deserializer d(std::nullopt, 4);
    EXPECT_THROW(d.GetOrMakeTypeInfo(engine::TypeOf<Unnamed>()), std::invalid_argument);
    EXPECT_THROW(d.Deserialize<NoDefault>("{}"), std::logic_error);
    EXPECT_EQ(d.DumpConstructorCount().find("Unnamed"), std::string::npos);
    EXPECT_NE(d.DumpConstructorCount().find("NoDefault\t1\n"), std::string::npos);  // counted, then failed
    // A normal read on the same deserializer has to work after both failures, so an error must not
    // leave it in a half-changed state.
    EXPECT_EQ(d.Deserialize<Plain>("{}")->X(), 5);
}

}  // namespace
}  // namespace Brisko::Json
