/*
 * Pins down the exact error texts of FromJson for bad values and for records nested too deeply.
 * Inputs are built as JSON text, parsed, and passed to Failure, which turns the exception into a
 * string to compare. The values are deep or long enough that printing them whole would exhaust the
 * stack or flood the message, so the expected texts show only their beginning.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/reflection/ReflectedJson.h"

namespace {

// One property of each kind whose message shows the bad value, and a record that holds itself.
class Knot {
public:
    const std::string& Label() const { return label_; }
    void SetLabel(std::string v) { label_ = std::move(v); }
    std::int32_t Count() const { return count_; }
    void SetCount(std::int32_t v) { count_ = v; }
    bool Tied() const { return tied_; }
    void SetTied(bool v) { tied_ = v; }
    float Length() const { return length_; }
    void SetLength(float v) { length_ = v; }
    const Knot* Next() const { return next_.get(); }
    void SetNext(std::unique_ptr<Knot> v) { next_ = std::move(v); }
    static void Reflect(engine::TypeBuilder<Knot>& t) {
        t.Name("Rope::Knot");
        t.Property("Label", &Knot::Label, &Knot::SetLabel).JsonName("label");
        t.Property("Count", &Knot::Count, &Knot::SetCount).JsonName("count");
        t.Property("Tied", &Knot::Tied, &Knot::SetTied).JsonName("tied");
        t.Property("Length", &Knot::Length, &Knot::SetLength).JsonName("length");
        t.Property("Next", &Knot::Next, &Knot::SetNext).JsonName("next");
    }

private:
    std::string label_;
    std::int32_t count_ = 0;
    bool tied_ = false;
    float length_ = 0;
    // Owns the rest of the chain, which makes Knot movable but not copyable. Destroying the first
    // knot destroys the others one inside the next, so the chain's length is also a recursion
    // depth.
    std::unique_ptr<Knot> next_;
};

// Gives arrays inside arrays: a depth of 2 yields [[]].
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Parsed in place: copying a 100 000-deep value would itself recurse to the bottom.
nlohmann::json WithMember(const char* key, const std::string& valueText) {
    return nlohmann::json::parse("{\"" + std::string(key) + "\": " + valueText + "}");
}

// Returns the exception's text. If nothing is thrown it returns a string that matches none of the
// expected messages, so a missing error fails the comparison.
std::string Failure(const nlohmann::json& in) {
    try {
        engine::FromJson<Knot>(in);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Long values are cut to their first 37 characters plus three dots, 40 in all. For the object that
// is the brace, the quote and 35 letters; for the string, the quote, the digits 1 and 2, and 34
// letters.
TEST(FromJsonMessagesTest, ABadValueIsShownByItsTypeAndItsStartHoweverDeepOrLargeItIs) {
    const std::string deep = Nested(100000);
    const std::string brackets(37, '[');
    const std::string huge(1 << 20, 'x');
    struct Case {
        const char* key;
        // Kept as text and parsed only when used, because filling the array from parsed values
        // would copy them.
        std::string valueText;
        std::string message;
    };
    // The last two values are well-formed numbers that do not fit: 4294967296 is 2^32, beyond a
    // 32-bit integer, and 1e300 is beyond a float. They are short enough to be shown in full.
    const Case cases[] = {
        {"label", deep, "expected a string, got array " + brackets + "..."},
        {"count", deep, "expected an integer, got array " + brackets + "..."},
        {"tied", deep, "expected a boolean, got array " + brackets + "..."},
        {"length", deep, "expected a number, got array " + brackets + "..."},
        {"next", deep, "expected a JSON object for Rope::Knot, got array " + brackets + "..."},
        {"count", "{\"" + huge + "\": 1}", "expected an integer, got object {\"" + std::string(35, 'x') + "..."},
        {"count", "\"12" + huge + "\"", "expected an integer, got string \"12" + std::string(34, 'x') + "..."},
        {"count", "4294967296", "integer out of range: number 4294967296"},
        {"length", "1e300", "number out of range: number 1e+300"},
    };
    for (const Case& c : cases) EXPECT_EQ(Failure(WithMember(c.key, c.valueText)), c.message) << c.key;
}

TEST(FromJsonMessagesTest, RecordsNestedDeeperThanTheLimitAreRefusedBeforeTheStackRunsOut) {
    // Wraps the end value in the given number of records. With two links and {} it produces
    // {"next": {"next": {}}}.
    auto chain = [](int links, const std::string& end) {
        std::string text;
        for (int i = 0; i < links; ++i) text += "{\"next\": ";
        return nlohmann::json::parse(text + end + std::string(static_cast<std::size_t>(links), '}'));
    };
    EXPECT_EQ(Failure(chain(100000, "{}")), "records nested deeper than 512 levels for Rope::Knot");

    // A chain below the limit must still read completely. The label is only in the innermost
    // record, so finding it shows that every link was followed.
    const Knot read = engine::FromJson<Knot>(chain(500, R"({"label": "end"})"));
    const Knot* last = &read;
    while (last->Next()) last = last->Next();
    EXPECT_EQ(last->Label(), "end");
}

}  // namespace
