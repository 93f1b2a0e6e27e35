/*
 * Feeds JSON text to Deserializer and checks the record that comes out or the exact error message.
 * Parse uses a new deserializer for a single text, while ErrorOf and Counts take one from the
 * caller, because a deserializer carries state between calls: the last key and type, the key order
 * it has learned, and constructor counts. Many tests therefore reuse one instance on purpose, and
 * the order of their calls matters. Others compare a used instance with a fresh one, expecting the
 * same result. Texts are also tried with and without trailing spaces, since the scans read blocks
 * of bytes and behave differently near the end.
 */
#include "json/Deserializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "json/Test1Root.h"
#include "platform/reflection/ReflectedJson.h"
#include "tests/json/Sample.h"

namespace Brisko::Json {
namespace {

using testing::Sample;

// Builds a new deserializer for each call, so no learned key order or last key from another text
// can affect the result. A parse error is not caught here and fails the calling test, unless that
// test expects the throw.
std::unique_ptr<Sample> Parse(std::string_view text, std::int32_t initialArrayCapacity = 4) {
    Deserializer d(std::nullopt, initialArrayCapacity);
    return d.Deserialize<Sample>(text);
}

// Takes the caller's deserializer so that a test can look at what one failure leaves behind for
// the next call. The out_of_range handler has to come before the general one, which would also
// catch it, and its prefix lets tests tell the two kinds apart.
std::string ErrorOf(Deserializer& d, std::string_view text) {
    try {
        d.Deserialize<Sample>(text);
    } catch (const std::out_of_range& e) {
        return std::string("out_of_range: ") + e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Reads the dump as lines of type name, tab and count, each ended by a newline; a last line
// without one would be dropped. Callers index the returned map with [], so a type that is not
// listed reads as 0.
std::map<std::string, int> Counts(Deserializer& d) {
    std::map<std::string, int> counts;
    std::string dump = d.DumpConstructorCount();
    for (std::size_t start = 0, end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = dump.substr(start, end - start);
        const auto tab = line.find('\t');
        counts[line.substr(0, tab)] = std::stoi(line.substr(tab + 1));
    }
    return counts;
}

// Runs a test body with the device's zone set to UTC+9 (a POSIX zone; no zone database needed).
class TokyoZone {
public:
    // Keeps a copy of the old value, since the pointer from getenv may not survive setenv. POSIX
    // zones give the offset to add to local time to reach UTC, so "JST-9" lies nine hours ahead.
    // The C library rereads the variable on tzset.
    TokyoZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    // An unset TZ is restored by unsetting it, because an empty value would mean something else
    // (UTC) than no value (the system's zone).
    ~TokyoZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from being set to an empty string.
    std::optional<std::string> saved_;
};

// The position is a zero-based offset in bytes: in {"i32":12.5} the value starts at 7 and the dot
// is at 9, where a comma or closing brace should be. A bad hex digit is reported at the backslash
// that starts its escape, not at the digit. Keys inside a skipped value do not replace k, so an
// error within "zzz" still names zzz.
TEST(DeserializerTest, SyntaxErrorsNameMessageKeyTypePositionAndByte) {
    const std::string p = "Brisko.Json.Deserializer: ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[1]", "root object not found k= t= p=0 c=["},
        {"{\"i32\":12.5}", "expected , not found. k=i32 t=Sample p=9 c=."},
        {"{\"i32\":1,}", "expected \" not found. k=i32 t=Sample p=9 c=}"},
        {"{\"i32\" 1}", "expected : not found. k=i32 t=Sample p=7 c=1"},
        {"{\"ints\":1}", "expected [ not found. k=ints t=Sample p=8 c=1"},
        {"{\"ints\":[1 2]}", "expected , not found. k=ints t=Sample p=11 c=2"},
        {"{\"ints\":[1,n]}", "expected , not found. k=ints t=Sample p=11 c=n"},
        {"{\"i32\":\"12}", "expected \" not found in number string. k=i32 t=Sample p=10 c=}"},
        {"{\"flag\":\"true\"}", "bool value begin with \". k=flag t=Sample p=8 c=\""},
        {"{\"text\":\"\\u00zz\"}", "invalid hex char:z k=text t=Sample p=9 c=\\"},
        {"{\"text\":\"\\u12\"}", "invalid hex char:\" k=text t=Sample p=9 c=\\"},
        {"{\"child\":[]}", "expected { not found. k=child t=Sample p=9 c=["},
        {"{\"children\":[{},null]}", "expected { not found. k=children t=Sample p=16 c=n"},
        {"{\"child\":{\"i32\":1 \"x\"}}", "expected , not found. k=i32 t=Sample p=18 c=\""},
        {"{\"zzz\":{\"a\" 1}}", "expected : not found. k=zzz t=Sample p=12 c=1"},
        {"{\"zzz\":{1:2}}", "expected \" not found. k=zzz t=Sample p=8 c=1"},
        {"{\"zzz\":[1 2]}", "expected , not found. k=zzz t=Sample p=10 c=2"},
    };
    // A new deserializer for each case, because the last key and type survive a call and would
    // show up in the next message.
    for (const auto& [text, message] : cases) {
        Deserializer d(std::nullopt, 4);
        EXPECT_EQ(ErrorOf(d, text), p + message) << text;
    }
}

// A float property and a list of dates can be declared but not read. The last check shows that
// null is accepted for both, so the kind only matters once there is a real value.
TEST(DeserializerTest, UnreadableKindsFailWithoutPrefix) {
    Deserializer d(std::nullopt, 4);
    EXPECT_EQ(ErrorOf(d, "{\"ratio\":1}"), "Unsupported Element Type: float");
    EXPECT_EQ(ErrorOf(d, "{\"dates\":[]}"), "Unsupported Element Type: DateTime");
    EXPECT_EQ(ErrorOf(d, "{\"ratio\":null,\"dates\":null}"), "no error");
}

// The texts stop inside each kind of token. In {"flag":f} the brace is present, but it lies within
// the bytes taken up by a word starting with f, so this too counts as running out of text.
TEST(DeserializerTest, TextEndingEarlyIsOutOfRangeNeverARead) {
    for (const char* text : {"", "   ", "{", "{\"i32\":1", "{\"i32\":", "{\"text\":\"abc", "{\"text\":\"ab\\",
                             "{\"text\":\"\\u12", "{\"ints\":[1,2", "{\"i32\":n", "{\"flag\":t", "{\"flag\":f}",
                             "{\"zzz\":\"a\\\"", "{\"zzz\":[", "{\"zzz\":{\"a\":", "{\"text\":abc"}) {
        Deserializer d(std::nullopt, 4);
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(ErrorOf(d, text).rfind("out_of_range: ", 0), 0u) << text << ": " << ErrorOf(d, text);
    }
}

// The document mixes escapes, quoted numbers, nested lists, bare tokens and a skipped value, so
// the cuts fall in many different reading steps. The exception type is left open, as a cut may
// surface as a syntax error or as the end of the text.
TEST(DeserializerTest, EveryProperPrefixOfADocumentFails) {
    const std::string text =
        R"({"i32":"7","text":"a\u3042\n","ints":[1,2],"child":{"flags":[true,0]},"children":[{"port":1}],)"
        R"("zzz":{"k":["x",{"y":null}]},"texts":[a,"b"]})";
    Deserializer d(std::nullopt, 4);
    ASSERT_NE(d.Deserialize<Sample>(text), nullptr);
    // Each prefix is a view into the whole string, so the bytes after its end are still valid
    // JSON. A read past the view could complete the document, which would show up here as a
    // missing exception.
    for (std::size_t n = 0; n < text.size(); ++n)
        EXPECT_THROW(d.Deserialize<Sample>(std::string_view(text).substr(0, n)), std::exception) << n;
    // The same deserializer has now failed once for each prefix and must still read the full text.
    EXPECT_EQ(d.Deserialize<Sample>(text)->Children()->at(0).Port(), 1);
}

// Digits are gathered until the first other byte, and having none gives 0, so an empty string, a
// lone minus and a missing value all read as 0. Neither a plus sign nor an exponent belongs to a
// number: +1 stops at offset 7 before any digit, 1e3 at offset 8 after one.
TEST(DeserializerTest, IntegersReadQuotedSignedAndWrapping) {
    struct Case {
        const char* text;
        std::int64_t i64;
        std::int32_t i32;
    };
    // Too large values keep their low bits: 2147483648 is 2^31 and becomes the smallest 32-bit
    // number, 4294967297 is 2^32 + 1 and becomes 1. The 64-bit column does the same around 2^63
    // and 2^64.
    const std::vector<Case> cases = {
        {R"({"i64":123,"i32":"123"})", 123, 123},
        {R"({"i64":"-5","i32":-0})", -5, 0},
        {R"({"i64":007,"i32":""})", 7, 0},
        {R"({"i64":-,"i32":})", 0, 0},
        {R"({"i64":9223372036854775808,"i32":2147483648})", std::numeric_limits<std::int64_t>::min(),
         std::numeric_limits<std::int32_t>::min()},
        {R"({"i64":18446744073709551617,"i32":4294967297})", 1, 1},
    };
    for (const Case& c : cases) {
        auto s = Parse(c.text);
        EXPECT_EQ(s->I64(), c.i64) << c.text;
        EXPECT_EQ(s->I32(), c.i32) << c.text;
    }
    Deserializer d(std::nullopt, 4);
    EXPECT_EQ(ErrorOf(d, R"({"i32":+1})"), "Brisko.Json.Deserializer: expected , not found. k=i32 t=Sample p=7 c=+");
    EXPECT_EQ(ErrorOf(d, R"({"i32":1e3})"), "Brisko.Json.Deserializer: expected , not found. k=i32 t=Sample p=8 c=e");
}

// The first letter decides a word, which is why tXYZ is true. Anything else is read as an integer,
// and a nonzero one, negative included, is true.
TEST(DeserializerTest, BooleansFromWordsAndIntegers) {
    const std::vector<std::pair<const char*, bool>> cases = {{"true", true}, {"false", false}, {"1", true},
                                                             {"0", false},   {"-3", true},     {"tXYZ", true}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(Parse(std::string("{\"flag\":") + value + "}")->Flag(), expected) << value;
    EXPECT_EQ(Parse(R"({"flags":[true,false,1,0,-3]})")->Flags(), (std::vector<bool>{true, false, true, false, true}));
}

// An unquoted token is taken as text up to its delimiter, without the spaces around it. Inside a
// list of strings null is such a token and becomes "null", whereas a string property given null
// becomes empty.
TEST(DeserializerTest, BareTokensBecomeStrings) {
    auto s = Parse(R"({"text":42,"maybeText":false,"texts":[a, null ,3,"q",-1.5e3]})");
    EXPECT_EQ(s->Text(), "42");
    EXPECT_EQ(s->MaybeText(), "false");
    EXPECT_EQ(s->Texts(), (std::vector<std::string>{"a", "null", "3", "q", "-1.5e3"}));
    EXPECT_EQ(Parse(R"({"text":,"i32":1})")->Text(), "");
}

TEST(DeserializerTest, EscapesDecodeToUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(a\"b)", "a\"b"},
        {R"(\t\r\n\/\\)", "\t\r\n/\\"},
        {R"(\b\f\x)", "\b\fx"},
        {R"(\u3042)", "\xE3\x81\x82"},
        {R"(\u0041\u00e9)", "A\xC3\xA9"},
        {R"(\uD83D\uDE00!)", "\xF0\x9F\x98\x80!"},
        {R"(\uD83Dx)", "\xEF\xBF\xBDx"},
        {R"(\uDE00\uD83D\u0041)",
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "A"},
        {R"(plain)", "plain"},
        {R"()", ""},
    };
    for (const auto& [raw, decoded] : cases) EXPECT_EQ(Parse("{\"text\":\"" + raw + "\"}")->Text(), decoded) << raw;
}

TEST(DeserializerTest, DecodedKeysAreFoundAndKeptForMessages) {
    EXPECT_EQ(Parse(R"({"i\u0033\u0032":5})")->I32(), 5);
    Deserializer d(std::nullopt, 4);
    // The escaped value reuses the decode buffer the escaped key was read into.
    EXPECT_EQ(ErrorOf(d, R"({"t\u0065xt":"a\nb\tc\u3042" x})"),
              "Brisko.Json.Deserializer: expected , not found. k=text t=Sample p=29 c=x");
}

// The skipped values hold brackets inside strings, an escaped quote and a string ending in an
// escaped backslash. Reading i32 afterwards proves that each skip stopped at the right byte.
TEST(DeserializerTest, UndeclaredKeysAreSkippedWhateverTheyHold) {
    auto s = Parse(R"({"zzz":{"a":[1,{"b":"x\"}]"},[[]],-2],"c":{}},"yyy":[{"q":"\\"}, true, null],)"
                   R"("xxx":bare,"i32":4})");
    EXPECT_EQ(s->I32(), 4);
}

// A key must match over its full length, both when the text's key is longer than a declared one
// and when it is shorter. The -1 is the value a property has when its key is missing.
TEST(DeserializerTest, KeysSharingAPrefixWithADeclaredKeyAreNotIt) {
    auto s = Parse(R"({"portmanteau":1,"f1misc":3,"por":5,"f":6})");
    EXPECT_EQ(s->Port(), -1);
    EXPECT_EQ(s->F1(), -1);
    s = Parse(R"({"portmanteau":1,"port":2,"f1misc":3,"f1":4})");
    EXPECT_EQ(s->Port(), 2);
    EXPECT_EQ(s->F1(), 4);
}

TEST(DeserializerTest, KeysInAnyOrderOrShapeReadAlikeOneParseAfterAnother) {
    // One deserializer learns the key order of each type; a later object in another order or
    // shape must still get every value into its own property.
    struct Case {
        const char* text;
        std::int32_t i32;
        std::int64_t i64;
        const char* value;
        bool flag;
    };
    // Missing keys leave -1, "unset" and false, so a value stored in the wrong property or left
    // over from an earlier case is noticed. When a key is repeated the last one wins: i32 is 8,
    // then 10.
    const std::vector<Case> cases = {
        {R"({"i32":1,"i64":2,"text":"a","flag":true})", 1, 2, "a", true},
        {R"({"flag":true,"text":"b","i64":3,"i32":4})", 4, 3, "b", true},
        {R"({"i32":5,"text":"c"})", 5, -1, "c", false},
        {R"({"i32":6,"zz":0,"i64":7,"text":"d","flag":true})", 6, 7, "d", true},
        {R"({"i32":8,"i64":9,"i32":10})", 10, 9, "unset", false},
        {R"({"i3":1,"i32":11,"i33":2,"i64":12,"i6":3})", 11, 12, "unset", false},
        {R"({"text":"e","flag":true,"i64":13,"i32":14})", 14, 13, "e", true},
        {R"({"i32":15,"i64":16,"text":"f","flag":false})", 15, 16, "f", false},
    };
    Deserializer d(std::nullopt, 4);
    // The second round reads the first case again after the last one has changed the learned
    // order.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            auto s = d.Deserialize<Sample>(c.text);
            EXPECT_EQ(s->I32(), c.i32) << c.text;
            EXPECT_EQ(s->I64(), c.i64) << c.text;
            EXPECT_EQ(s->Text(), c.value) << c.text;
            EXPECT_EQ(s->Flag(), c.flag) << c.text;
        }
    // Objects of the type nested inside each other, in other orders than their parent.
    auto s = d.Deserialize<Sample>(R"({"i32":1,"children":[{"text":"x","i32":2},{"i32":3,"text":"y"}],"text":"z"})");
    EXPECT_EQ(s->I32(), 1);
    EXPECT_EQ(s->Text(), "z");
    ASSERT_EQ(s->Children()->size(), 2u);
    EXPECT_EQ((*s->Children())[0].I32(), 2);
    EXPECT_EQ((*s->Children())[0].Text(), "x");
    EXPECT_EQ((*s->Children())[1].I32(), 3);
    EXPECT_EQ((*s->Children())[1].Text(), "y");
}

// JSON names holding a backslash or a quote, which the text writes escaped.
class Quoted {
public:
    std::int32_t Back() const { return back_; }
    void SetBack(std::int32_t value) { back_ = value; }
    std::int32_t Quote() const { return quote_; }
    void SetQuote(std::int32_t value) { quote_ = value; }
    // JsonName takes the decoded name, here a, backslash and b, quote. In the text these keys
    // appear as "a\\" and "b\"".
    static void Reflect(engine::TypeBuilder<Quoted>& t) {
        t.Name("Tests::Quoted");
        t.Property("Back", &Quoted::Back, &Quoted::SetBack).JsonName("a\\");
        t.Property("Quote", &Quoted::Quote, &Quoted::SetQuote).JsonName("b\"");
    }

private:
    std::int32_t back_ = -1;
    std::int32_t quote_ = -1;
};

// JSON names around the lengths where the expected key, its quote and its colon stop fitting in one
// block (14 and 15 bytes) and in two (30 and 31).
class LongNames {
public:
    std::int32_t A() const { return a_; }
    void SetA(std::int32_t value) { a_ = value; }
    std::int32_t B() const { return b_; }
    void SetB(std::int32_t value) { b_ = value; }
    std::int32_t C() const { return c_; }
    void SetC(std::int32_t value) { c_ = value; }
    std::int32_t D() const { return d_; }
    void SetD(std::int32_t value) { d_ = value; }
    // With the closing quote and colon, 14 bytes make exactly 16 and 15 make 17; likewise 30 make
    // 32 and 31 make 33. The names must equal those the test builds, or its keys would be skipped
    // as undeclared.
    static void Reflect(engine::TypeBuilder<LongNames>& t) {
        t.Name("Tests::LongNames");
        t.Property("A", &LongNames::A, &LongNames::SetA).JsonName("a_____________");
        t.Property("B", &LongNames::B, &LongNames::SetB).JsonName("b______________");
        t.Property("C", &LongNames::C, &LongNames::SetC).JsonName("c_____________________________");
        t.Property("D", &LongNames::D, &LongNames::SetD).JsonName("d______________________________");
    }

private:
    std::int32_t a_ = -1;
    std::int32_t b_ = -1;
    std::int32_t c_ = -1;
    std::int32_t d_ = -1;
};

TEST(DeserializerTest, TheExpectedKeyIsTheKeyOnlyWhenTheTextSaysSo) {
    // After a primer has taught the deserializer which key comes next, a text whose bytes start
    // like that key reads exactly as it does for a deserializer that never saw the primer.
    const std::string pad(40, ' ');
    // Reduces a parse to one string, either the record written as JSON or the error message, so
    // that failures are compared as strictly as successes. The type argument is an empty tag that
    // only carries the record type.
    const auto outcome = [](auto type, Deserializer& d, const std::string& text) {
        try {
            return engine::ToJson(*d.Deserialize<typename decltype(type)::type>(text)).dump();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    // The trailing spaces are ignored as text but give the wide scans enough bytes to run; without
    // them the end of the text is near. The primed deserializer is kept for both layouts, so the
    // padded one is read after the unpadded one has had its own effect on the learned order.
    const auto sameAsFresh = [&](auto type, const std::string& primer, const std::string& text) {
        Deserializer primed(std::nullopt, 4);
        primed.Deserialize<typename decltype(type)::type>(primer + pad);
        for (const std::string& layout : {text, text + pad}) {
            Deserializer fresh(std::nullopt, 4);
            EXPECT_EQ(outcome(type, primed, layout), outcome(type, fresh, layout)) << layout;
        }
    };
    for (const std::string text : {
             R"({"i32x":2,"texts":["b"],"flag":false})",     // longer keys starting with the expected ones
             R"({"i\u00332":3,"t\u0065xt":"c"})",            // escaped forms of the expected keys
             R"({"i3":4,"tex":"d"})",                        // shorter ones
             R"({"i32"  :  5 , "text":"e"})",                // spaces around the colon
             R"({"i32":6,"text":"f"})",                      // the end of the text within the wide scan
             R"({"i32":7,"text")",                           // ...and before the value
             R"({"flag":true,"text":"b","i64":3,"i32":4})",  // other orders and shapes
             R"({"i32":8,"zz":0,"i64":9,"text":"g","flag":true})",
             R"({"i32":10,"i64":11,"i32":12,"children":[{"text":"x","i32":13},{"i32":14,"text":"y"}]})",
         })
        // The second primer leaves two expected keys after "i32": "flag", then "text".
        for (const char* primer :
             {R"({"i32":1,"text":"a","flag":true})", R"({"i32":1,"text":"a","children":[{"i32":2,"flag":true}]})"})
            sameAsFresh(std::type_identity<Sample>{}, primer, text);
    // Keys holding a backslash or a quote: in the text the bytes of the first are followed by a
    // quote that the backslash escapes.
    const std::string primer = R"({"a\\":1,"b\"":2})";
    Deserializer d(std::nullopt, 4);
    auto q = d.Deserialize<Quoted>(primer + pad);
    EXPECT_EQ(q->Back(), 1);
    EXPECT_EQ(q->Quote(), 2);
    sameAsFresh(std::type_identity<Quoted>{}, primer, R"({"a\":3,"a\":4})");
    sameAsFresh(std::type_identity<Quoted>{}, primer, R"({"a\\":5,"b\"":6})");
    // Long keys: the same key with another last byte, one byte more or less, or whitespace before
    // its colon, each also near the end of the text.
    const std::vector<std::string> names = {"a" + std::string(13, '_'), "b" + std::string(14, '_'),
                                            "c" + std::string(29, '_'), "d" + std::string(30, '_')};
    // Writes the keys in order with the values 5, 6, 7 and so on: the keys x and y give
    // {"x":5,"y":6}. The second argument goes between each key's closing quote and its colon.
    const auto object = [](const std::vector<std::string>& keys, const std::string& beforeColon) {
        std::string text = "{";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) text += ',';
            text += '"';
            text += keys[i];
            text += '"';
            text += beforeColon;
            text += ':';
            text += std::to_string(5 + i);
        }
        text += '}';
        return text;
    };
    // Works on a copy, so each variant starts from the declared names.
    const auto changed = [&names](auto change) {
        std::vector<std::string> keys = names;
        for (std::string& key : keys) change(key);
        return keys;
    };
    const std::string longPrimer = object(names, "");
    for (const std::string& text : {
             object(names, ""),
             object(changed([](std::string& key) { key.back() = 'x'; }), ""),
             object(changed([](std::string& key) { key += '_'; }), ""),
             object(changed([](std::string& key) { key.pop_back(); }), ""),
             object(names, " "),
             object(names, "\t\n"),
         })
        sameAsFresh(std::type_identity<LongNames>{}, longPrimer, text);
    // Comparing two deserializers cannot reveal a mistake they share, so the values are also
    // checked directly, on a second parse that follows the order learned in the first.
    Deserializer primed(std::nullopt, 4);
    primed.Deserialize<LongNames>(longPrimer + pad);
    auto l = primed.Deserialize<LongNames>(longPrimer + pad);
    EXPECT_EQ(l->A(), 5);
    EXPECT_EQ(l->B(), 6);
    EXPECT_EQ(l->C(), 7);
    EXPECT_EQ(l->D(), 8);
}

TEST(DeserializerTest, LayoutDoesNotChangeTheRecord) {
    // The scans read the text 16 and 32 bytes at a time where it has them: tokens close to the end,
    // runs of whitespace longer than a block, and keys longer than 16 bytes must read alike.
    std::ifstream in(std::filesystem::path(QUILLO_SOURCE_DIR) /
                     "Assets/Brisko/Json/Resources/Brisko/JsonTest/test1.json");
    // If the file cannot be opened the text stays empty, and the strict parse below throws, so the
    // test cannot pass without its input.
    std::ostringstream text;
    text << in.rdbuf();
    const std::string pretty = text.str();
    std::string spread;
    // Adds 40 spaces after each line break, more than the 32-byte scan covers. A JSON string
    // cannot contain a raw line break, so only whitespace between tokens grows.
    for (char c : pretty) spread += c == '\n' ? std::string("\n") + std::string(40, ' ') : std::string(1, c);
    // nlohmann::json keeps object keys sorted by default, so this layout can also change the order
    // of the keys, not just remove whitespace.
    const std::string minified = nlohmann::json::parse(pretty).dump();
    Deserializer d(std::nullopt, 4);
    const std::string expected = engine::ToJson(*d.Deserialize<Test1Root>(pretty)).dump();
    // The layouts are only compared with each other, so this makes sure that the record really
    // holds data from the file.
    EXPECT_NE(expected.find("\"booleanFromIntFalse\":false"), std::string::npos);
    // Each layout is read by the reused deserializer, which has learned from the earlier ones, and
    // by a new one that has learned nothing.
    for (const std::string& layout : {minified, spread, pretty}) {
        EXPECT_EQ(engine::ToJson(*d.Deserialize<Test1Root>(layout)).dump(), expected);
        EXPECT_EQ(engine::ToJson(*Deserializer(std::nullopt, 4).Deserialize<Test1Root>(layout)).dump(), expected);
    }
    // The last string of the text ends right before the end, with and without escapes.
    const std::vector<std::pair<const char*, const char*>> tails = {
        {R"({"text":"abcdefghijklmnopqrstu"})", "abcdefghijklmnopqrstu"},
        {R"({"text":"abcdefghijklmnopq\"r"})", "abcdefghijklmnopq\"r"},
        {R"({"text":"a"})", "a"},
        {R"({"abcdefghijklmnopq":1,"text":"b"})", "b"},
    };
    for (const auto& [tail, value] : tails) EXPECT_EQ(Parse(tail)->Text(), value) << tail;
    EXPECT_EQ(ErrorOf(d, std::string("{\"i32\":1,") + std::string(40, ' ')).rfind("out_of_range", 0), 0u);
}

// The first result is examined only after the second parse, since that is when reuse of a list
// could overwrite it.
TEST(DeserializerTest, ObjectListsAreNewForEveryValue) {
    // A list a store has emptied is used again; what earlier results hold must not change.
    Deserializer d(std::nullopt, 4);
    auto first = d.Deserialize<Sample>(R"({"children":[{"i32":1},{"i32":2}],"child":{"children":[{"i32":3}]}})");
    auto second = d.Deserialize<Sample>(R"({"children":[{"i32":4}],"child":{"children":[]}})");
    ASSERT_EQ(first->Children()->size(), 2u);
    EXPECT_EQ((*first->Children())[1].I32(), 2);
    ASSERT_EQ(first->Child()->Children()->size(), 1u);
    EXPECT_EQ((*first->Child()->Children())[0].I32(), 3);
    ASSERT_EQ(second->Children()->size(), 1u);
    EXPECT_EQ((*second->Children())[0].I32(), 4);
    EXPECT_TRUE(second->Child()->Children()->empty());
    // Counts add up over both calls: each text has one list at the root and one in the child, and
    // the empty list counts as well.
    EXPECT_EQ(Counts(d)["std::vector<Brisko::Json::testing::Sample>"], 4);
}

// Several keys are given a value first and null afterwards, so null has to clear what is there,
// not merely leave it alone. For i32 and text it gives 0 and an empty string, not the
// constructor's -1 and "unset".
TEST(DeserializerTest, NullGivesEmptyOptionalNullPointerOrDefault) {
    auto s = Parse(R"({"ints":[1],"ints":null,"child":{},"child":null,"maybeText":null,"text":null,)"
                   R"("i32":null,"flag":true,"flag":null,"when":0,"when":null,"children":null})");
    EXPECT_FALSE(s->Ints().has_value());
    EXPECT_EQ(s->Child(), nullptr);
    EXPECT_FALSE(s->MaybeText().has_value());
    EXPECT_EQ(s->Text(), "");
    EXPECT_EQ(s->I32(), 0);
    EXPECT_FALSE(s->Flag());
    EXPECT_EQ(s->When(), engine::DateTime());
    EXPECT_FALSE(s->Children().has_value());
}

// The capacity of 7 differs from the 4 used elsewhere, so it can only have come from the
// constructor argument. Integer lists do not show up in the constructor counts, while lists of
// objects do.
TEST(DeserializerTest, EmptyArraysGiveEmptyListsOfTheInitialCapacity) {
    Deserializer d(std::nullopt, 7);
    auto s = d.Deserialize<Sample>(R"({"ints":[ ],"texts":[],"children":[]})");
    ASSERT_TRUE(s->Ints() && s->Texts() && s->Children());
    EXPECT_TRUE(s->Ints()->empty());
    EXPECT_EQ(s->Ints()->capacity(), 7u);
    EXPECT_TRUE(s->Texts()->empty());
    EXPECT_TRUE(s->Children()->empty());
    auto counts = Counts(d);
    EXPECT_EQ(counts["Brisko::Json::testing::Sample"], 1);
    EXPECT_EQ(counts["std::vector<Brisko::Json::testing::Sample>"], 1);
    EXPECT_EQ(counts["std::vector<std::int32_t>"], 0);
}

TEST(DeserializerTest, ObjectsAndObjectListsNest) {
    Deserializer d(std::nullopt, 4);
    auto s = d.Deserialize<Sample>(
        R"({"child":{"child":{"text":"deep"},"i32":2},"children":[{"i32":1},{"children":[{"i32":3}]}],"i32":9})");
    EXPECT_EQ(s->I32(), 9);
    ASSERT_NE(s->Child(), nullptr);
    EXPECT_EQ(s->Child()->I32(), 2);
    EXPECT_EQ(s->Child()->Child()->Text(), "deep");
    ASSERT_EQ(s->Children()->size(), 2u);
    EXPECT_EQ(s->Children()->at(0).I32(), 1);
    EXPECT_EQ(s->Children()->at(1).Children()->at(0).I32(), 3);
    EXPECT_EQ(s->Children()->at(1).I32(), -1);  // missing keys keep the constructor's values
    // The six are the root, its child, the child's child, the two list elements and the one
    // element nested in the second.
    EXPECT_EQ(Counts(d)["Brisko::Json::testing::Sample"], 6);
}

TEST(DeserializerTest, WhitespaceIncludesControlBytesAndTrailingTextIsIgnored) {
    // Bytes below 0x20 count as whitespace between tokens, while the space within "a b" is kept.
    // Reading stops at the brace that closes the root.
    auto s = Parse("\x01\x1f\t\n {\x02\"i32\"\x03:\x04 5\x05,\"text\" : \"a b\" } trailing [garbage");
    EXPECT_EQ(s->I32(), 5);
    EXPECT_EQ(s->Text(), "a b");
    // Bytes of multi-byte characters are not whitespace.
    Deserializer d(std::nullopt, 4);
    // 0xC3 is -61 where char is signed, so a signed comparison with the space would wrongly skip
    // it as whitespace.
    EXPECT_EQ(ErrorOf(d, "\xC3\xA9{}"), "Brisko.Json.Deserializer: root object not found k= t= p=0 c=\xC3");
}

TEST(DeserializerTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
    Deserializer d(std::nullopt, 4);
    const std::string arrays = "{\"zzz\":" + std::string(100000, '[');
    // The brackets start at offset 7, so 518 is the 512th of them. The root object is the first
    // level, which makes this bracket level 513, one too many.
    EXPECT_EQ(ErrorOf(d, arrays), "Brisko.Json.Deserializer: nesting deeper than 512 levels k=zzz t=Sample p=518 c=[");
    std::string objects;
    for (int i = 0; i < 600; ++i) objects += "{\"child\":";
    // Only the first 57 characters, the fixed part of the message, are compared; the key, type and
    // position are left open.
    EXPECT_EQ(ErrorOf(d, objects).substr(0, 57), "Brisko.Json.Deserializer: nesting deeper than 512 levels ");
    // Within the limit, nested values are skipped and read.
    const std::string fine = "{\"zzz\":" + std::string(500, '[') + std::string(500, ']') + ",\"i32\":3}";
    EXPECT_EQ(d.Deserialize<Sample>(fine)->I32(), 3);
    std::string children = "{\"i32\":0}";
    for (int i = 0; i < 400; ++i) children = "{\"child\":" + children + "}";
    EXPECT_NE(d.Deserialize<Sample>(children), nullptr);
}

TEST(DeserializerTest, LastKeyAndTypeOutliveTheCallAndTheText) {
    Deserializer d(std::nullopt, 4);
    {
        // The inner object has an escaped key and the outer one then fails at 12.5, leaving i32 as
        // the last key. Overwriting the string with the same number of characters would turn a key
        // kept as a view into it into # signs.
        std::string first = R"({"child":{"t\u0065xt":"x"},"i32":12.5})";
        ErrorOf(d, first);
        first.assign(first.size(), '#');  // the next message must not read the old text
    }
    // This text fails before any key or type is read, so both names in the message come from the
    // earlier call.
    EXPECT_EQ(ErrorOf(d, "x"), "Brisko.Json.Deserializer: root object not found k=i32 t=Sample p=0 c=x");
    EXPECT_EQ(d.Deserialize<Sample>(R"({"i32":1})")->I32(), 1);  // usable after failures
}

// The zone object must exist before the first parse and last until the end, as conversion uses the
// zone then in force. Second 0 is 9:00 in UTC+9, 100 seconds later is 9:01:40, and -86400 is the
// same hour one day earlier.
TEST(DeserializerTest, DateTimeIsUnixSecondsInLocalTime) {
    TokyoZone zone;
    auto s = Parse(R"({"when":0})");
    EXPECT_EQ(s->When(), engine::DateTime(1970, 1, 1, 9, 0, 0, engine::DateTimeKind::Local));
    EXPECT_EQ(Parse(R"({"when":"100"})")->When(), engine::DateTime(1970, 1, 1, 9, 1, 40, engine::DateTimeKind::Local));
    EXPECT_EQ(Parse(R"({"when":-86400})")->When(),
              engine::DateTime(1969, 12, 31, 9, 0, 0, engine::DateTimeKind::Local));
    // About 3.2 million years after 1970. The exception has the same type as for text that ends
    // early, though here the text is complete and the value is what cannot be represented.
    EXPECT_THROW(Parse(R"({"when":99999999999999})"), std::out_of_range);
    EXPECT_THROW(Parse(R"({"when":-9223372036854775808})"), std::out_of_range);
}

}  // namespace
}  // namespace Brisko::Json
