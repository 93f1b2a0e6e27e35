/*
 * Provides a record type for deserializer tests that covers scalars, text, a date, lists and
 * nested records of its own type. A property consists of a getter, a setter and a private field,
 * and Reflect ties the first two to a JSON name, so a reader can fill an object without knowing
 * the class. Several fields start at marker values, which lets a test tell an untouched property
 * from one that was read. The unique_ptr member makes the type movable but not copyable.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/reflection/TypeBuilder.h"

namespace Brisko::Json::testing {

/// One property of every shape the deserializer reads, plus kinds it refuses (float, date lists).
class Sample {
public:
    std::int32_t I32() const { return i32_; }
    void SetI32(std::int32_t v) { i32_ = v; }
    std::int64_t I64() const { return i64_; }
    void SetI64(std::int64_t v) { i64_ = v; }
    bool Flag() const { return flag_; }
    void SetFlag(bool v) { flag_ = v; }
    const std::string& Text() const { return text_; }
    // Takes the argument by value and moves it into the field, so a caller passing a temporary
    // pays for no copy; the list and child setters do the same.
    void SetText(std::string v) { text_ = std::move(v); }
    const std::optional<std::string>& MaybeText() const { return maybeText_; }
    void SetMaybeText(std::optional<std::string> v) { maybeText_ = std::move(v); }
    const engine::DateTime& When() const { return when_; }
    void SetWhen(engine::DateTime v) { when_ = v; }
    // An optional without a value keeps a missing list apart from an empty one.
    const std::optional<std::vector<std::int32_t>>& Ints() const { return ints_; }
    void SetInts(std::optional<std::vector<std::int32_t>> v) { ints_ = std::move(v); }
    const std::optional<std::vector<std::int64_t>>& Longs() const { return longs_; }
    void SetLongs(std::optional<std::vector<std::int64_t>> v) { longs_ = std::move(v); }
    // std::vector<bool> packs its elements into bits and has no bool objects to point at, so code
    // that fills lists through element pointers needs a separate path here.
    const std::optional<std::vector<bool>>& Flags() const { return flags_; }
    void SetFlags(std::optional<std::vector<bool>> v) { flags_ = std::move(v); }
    const std::optional<std::vector<std::string>>& Texts() const { return texts_; }
    void SetTexts(std::optional<std::vector<std::string>> v) { texts_ = std::move(v); }
    // Lends a pointer that is null until a child is set. The Sample keeps ownership, and a later
    // SetChild destroys the old child.
    const Sample* Child() const { return child_.get(); }
    void SetChild(std::unique_ptr<Sample> v) { child_ = std::move(v); }
    const std::optional<std::vector<Sample>>& Children() const { return children_; }
    void SetChildren(std::optional<std::vector<Sample>> v) { children_ = std::move(v); }
    float Ratio() const { return ratio_; }
    void SetRatio(float v) { ratio_ = v; }
    const std::optional<std::vector<engine::DateTime>>& Dates() const { return dates_; }
    void SetDates(std::optional<std::vector<engine::DateTime>> v) { dates_ = std::move(v); }
    std::int32_t Port() const { return port_; }
    void SetPort(std::int32_t v) { port_ = v; }
    std::int32_t F1() const { return f1_; }
    void SetF1(std::int32_t v) { f1_ = v; }

    // Input keys are matched against the JSON name, not the first argument. The member pointers
    // carry the value type, so changing a getter or setter changes how the property is read.
    static void Reflect(engine::TypeBuilder<Sample>& t) {
        t.Name("Brisko::Json::testing::Sample");
        t.Property("I32", &Sample::I32, &Sample::SetI32).JsonName("i32");
        t.Property("I64", &Sample::I64, &Sample::SetI64).JsonName("i64");
        t.Property("Flag", &Sample::Flag, &Sample::SetFlag).JsonName("flag");
        t.Property("Text", &Sample::Text, &Sample::SetText).JsonName("text");
        t.Property("MaybeText", &Sample::MaybeText, &Sample::SetMaybeText).JsonName("maybeText");
        t.Property("When", &Sample::When, &Sample::SetWhen).JsonName("when");
        t.Property("Ints", &Sample::Ints, &Sample::SetInts).JsonName("ints");
        t.Property("Longs", &Sample::Longs, &Sample::SetLongs).JsonName("longs");
        t.Property("Flags", &Sample::Flags, &Sample::SetFlags).JsonName("flags");
        t.Property("Texts", &Sample::Texts, &Sample::SetTexts).JsonName("texts");
        t.Property("Child", &Sample::Child, &Sample::SetChild).JsonName("child");
        t.Property("Children", &Sample::Children, &Sample::SetChildren).JsonName("children");
        t.Property("Ratio", &Sample::Ratio, &Sample::SetRatio).JsonName("ratio");
        t.Property("Dates", &Sample::Dates, &Sample::SetDates).JsonName("dates");
        t.Property("Port", &Sample::Port, &Sample::SetPort).JsonName("port");
        t.Property("F1", &Sample::F1, &Sample::SetF1).JsonName("f1");
    }

private:
    // Starts at -1 so that a 0 from the input differs from a field left alone.
    std::int32_t i32_ = -1;
    std::int64_t i64_ = -1;
    bool flag_ = false;
    std::string text_ = "unset";
    // Starts with text, so that a setter call without a value can be told from no call at all.
    std::optional<std::string> maybeText_ = "unset";
    engine::DateTime when_;
    std::optional<std::vector<std::int32_t>> ints_;
    std::optional<std::vector<std::int64_t>> longs_;
    std::optional<std::vector<bool>> flags_;
    std::optional<std::vector<std::string>> texts_;
    // A class cannot contain itself by value, so the child sits behind a pointer.
    std::unique_ptr<Sample> child_;
    // Sample is still incomplete here, which std::vector allows for its element type since C++17.
    std::optional<std::vector<Sample>> children_;
    float ratio_ = 0.0f;
    std::optional<std::vector<engine::DateTime>> dates_;
    std::int32_t port_ = -1;
    std::int32_t f1_ = -1;
};

}  // namespace Brisko::Json::testing
