/*
 * Checks the encryption of save data, in memory and through real files. With a key, the content is
 * a four-byte checksum followed by the text XORed with the repeating key; without one it is the
 * plain text. Save and Load report failure through a returned optional error, so ASSERT_FALSE on
 * them means success, and a failed Load resets its output. Objects take the same path as their
 * JSON text. The fixture gives each test its own folder and one file path in it.
 */
#include "toolkit/WeakEncrypter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "tests/toolkit/SaveTestFolder.h"

namespace {

using Brisko::WeakEncrypter;
using engine::LogLevel;
using quillo_test::Bytes;
using quillo_test::SaveTestFolder;

// std::byte has no implicit conversion from int; this lets expected contents be written as plain
// numbers, each meant to lie in 0 to 255.
std::vector<std::byte> Literal(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int v : values) bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

struct SaveSlot {
    int level = 0;
    std::string name;
    std::vector<int> scores;
    bool operator==(const SaveSlot&) const = default;
};
// Generates the to_json and from_json that turn a SaveSlot into JSON and back. It must stay in
// SaveSlot's namespace to be found and must list each field to be stored; a listed field missing
// from the JSON makes from_json throw.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SaveSlot, level, name, scores)

class WeakEncrypterTest : public ::testing::Test {
protected:
    SaveTestFolder folder_;
    std::string path_ = folder_.Path("save.dat");
};

TEST_F(WeakEncrypterTest, EncryptGivesTheChecksumMostSignificantFirstThenTheScrambledBytes) {
    // Checksums worked out by hand with M = 2654435761, e.g. 0x41 * M + 0x42 mod 2^32 = 0x2C15E633.
    struct Case {
        const char* text;
        const char* key;
        std::vector<std::byte> content;
    };
    // The checksum covers the scrambled bytes: it starts at 0 and becomes sum * M + byte, modulo
    // 2^32, for each one. In the last case 0xC3 ^ 0x4B = 0x88 and 0xA9 ^ 0x4B = 0xE2, and 0x88 * M
    // + 0xE2 leaves 0x0D78A6EA.
    const Case cases[] = {
        {"", "k", Literal({0, 0, 0, 0})},
        {"ab", "  ", Literal({0x2C, 0x15, 0xE6, 0x33, 0x41, 0x42})},
        {"abc", "\x01\x02", Literal({0x4B, 0x5A, 0x47, 0x22, 0x60, 0x60, 0x62})},  // the key repeats
        {"\xC3\xA9", "K", Literal({0x0D, 0x78, 0xA6, 0xEA, 0x88, 0xE2})},          // "é" as UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WeakEncrypter::Encrypt(c.text, c.key), c.content);
        EXPECT_EQ(WeakEncrypter::Decrypt(c.content, c.key), c.text);
    }
}

TEST_F(WeakEncrypterTest, TheEmptyTextReadsBackWithAnyKey) {
    for (const char* key : {"k", "ключ", "a much longer key than the text"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(WeakEncrypter::Decrypt(Literal({0, 0, 0, 0}), key), "");
    }
}

TEST_F(WeakEncrypterTest, TextsRoundTripThroughAFileWithoutShowingThePlainText) {
    struct Case {
        std::string text;
        std::string key;
    };
    const Case cases[] = {
        {"Grüße aus der Kreide-Welt, 世界 🎨", "schlüssel-🔑"},
        {"a text much longer than its key", "k"},
        {"short", "a key much longer than the text"},
        {"", "k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(WeakEncrypter::Save(c.text, c.key, path_));
        std::string stored = SaveTestFolder::ReadText(path_);
        // size() counts UTF-8 bytes, not characters: one scrambled byte per text byte after the
        // four of the checksum.
        EXPECT_EQ(stored.size(), 4 + c.text.size());
        // find locates an empty text in any string, so that case is exempt.
        EXPECT_TRUE(c.text.empty() || stored.find(c.text) == std::string::npos) << "plain text visible";
        std::optional<std::string> text;
        ASSERT_FALSE(WeakEncrypter::Load(c.key, path_, text));
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"save.dat"}) << "no temporary file left behind";
}

TEST_F(WeakEncrypterTest, AnEditedOrCutFileGivesHashValueNotMatch) {
    const std::string key = "secret-key";
    const std::vector<std::byte> good = WeakEncrypter::Encrypt("level=3;coins=120", key);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::byte>&)> edit;
    };
    // The swap is a real change: b[5] is 'e' ^ 'e' = 0x00 and b[6] is 'v' ^ 'c' = 0x15. A plain
    // sum of the bytes would miss it, while multiplying by M before each addition makes their
    // order count.
    const Case cases[] = {
        {"checksum byte 0", [](auto& b) { b[0] ^= std::byte{0x01}; }},
        {"checksum byte 1", [](auto& b) { b[1] ^= std::byte{0x80}; }},
        {"checksum byte 2", [](auto& b) { b[2] ^= std::byte{0x10}; }},
        {"checksum byte 3", [](auto& b) { b[3] ^= std::byte{0x01}; }},
        {"first scrambled byte", [](auto& b) { b[4] ^= std::byte{0x01}; }},
        {"last scrambled byte", [](auto& b) { b.back() ^= std::byte{0x01}; }},
        {"two bytes swapped", [](auto& b) { std::swap(b[5], b[6]); }},
        {"last byte cut", [](auto& b) { b.pop_back(); }},
        {"byte added", [](auto& b) { b.push_back(std::byte{'x'}); }},
        {"shorter than the checksum", [](auto& b) { b.resize(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> edited = good;
        c.edit(edited);
        SaveTestFolder::WriteBytes(path_, edited);
        engine::LogCapture capture;
        // Starting from a stale value shows whether a failed load really clears the output.
        std::optional<std::string> text = "stale";
        auto error = WeakEncrypter::Load(key, path_, text);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message, "hash value not match.");
        EXPECT_EQ(error->code, std::errc::bad_message);
        EXPECT_EQ(text, std::nullopt);
        EXPECT_TRUE(capture.Lines().empty()) << "nothing logged, the key least of all";
    }
}

TEST_F(WeakEncrypterTest, WithoutAKeyTheFileIsThePlainTextAndEncryptWarns) {
    engine::LogCapture capture;
    EXPECT_EQ(WeakEncrypter::Encrypt("plain ü", std::nullopt), Bytes("plain ü"));
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"WeakEncrypter.Encrypt() : no key. return plain text."});

    // Short texts read back too: without a key there is no checksum to require.
    for (const char* text : {"some plain text", "ab", ""}) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(WeakEncrypter::Save(text, std::nullopt, path_));
        EXPECT_EQ(SaveTestFolder::ReadText(path_), text);
        std::optional<std::string> loaded;
        ASSERT_FALSE(WeakEncrypter::Load(std::nullopt, path_, loaded));
        EXPECT_EQ(loaded, text);
    }
}

TEST_F(WeakEncrypterTest, AnEmptyKeyIsRefused) {
    EXPECT_THROW(WeakEncrypter::Encrypt("text", ""), std::invalid_argument);
    for (const char* text : {"text", ""}) {
        SCOPED_TRACE(text);
        auto error = WeakEncrypter::Save(text, "", path_);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, std::errc::invalid_argument);
        // Has to be checked before the valid Save below creates a file at the same path.
        EXPECT_FALSE(std::filesystem::exists(path_));
    }

    // A valid file is needed here, so that Load fails because of the key and not because the file
    // is missing.
    ASSERT_FALSE(WeakEncrypter::Save("text", "k", path_));
    engine::LogCapture capture;
    std::optional<std::string> text;
    auto error = WeakEncrypter::Load("", path_, text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "hash value not match.");
    EXPECT_EQ(text, std::nullopt);
    // The returned message is the same as for an edited file; only the log tells an empty key
    // apart.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_EQ(capture.CountContaining("WeakEncrypter.Decrypt() : empty key"), 1u);
}

TEST_F(WeakEncrypterTest, FileErrorsAreReturnedAndLeaveTheOutputEmpty) {
    const std::string missing = folder_.Path("missing.dat");
    std::optional<std::string> text = "stale";
    auto error = WeakEncrypter::Load("k", missing, text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, std::errc::no_such_file_or_directory) << error->message;
    EXPECT_EQ(text, std::nullopt);

    SaveSlot slot{7, "stale", {1}};
    error = WeakEncrypter::Load("k", missing, slot);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(slot, SaveSlot{});

    // Save does not create missing parent folders.
    error = WeakEncrypter::Save("text", "k", folder_.Path("no-folder/save.dat"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, std::errc::no_such_file_or_directory);
}

TEST_F(WeakEncrypterTest, ObjectsRoundTripAsTheirJsonText) {
    const SaveSlot slot{3, "Grün", {120, 95}};
    ASSERT_FALSE(WeakEncrypter::Save(slot, "k", path_));
    std::optional<std::string> text;
    ASSERT_FALSE(WeakEncrypter::Load("k", path_, text));
    // Comparing parsed values keeps spacing and key order in the stored text from mattering.
    EXPECT_EQ(nlohmann::json::parse(*text), nlohmann::json(slot));
    SaveSlot loaded;
    ASSERT_FALSE(WeakEncrypter::Load("k", path_, loaded));
    EXPECT_EQ(loaded, slot);

    // The inner braces stay an array: nlohmann makes an object only from a list whose elements are
    // all pairs starting with a string, as those of the outer list are.
    const nlohmann::json doc = {{"coins", 12}, {"tags", {"a", "b"}}};
    ASSERT_FALSE(WeakEncrypter::Save(doc, "k", path_));
    nlohmann::json loadedDoc;
    ASSERT_FALSE(WeakEncrypter::Load("k", path_, loadedDoc));
    EXPECT_EQ(loadedDoc, doc);
}

TEST_F(WeakEncrypterTest, AnObjectLoadOfTextThatDoesNotFitGivesAnErrorAndTheDefault) {
    // The checksum passes for these and the conversion fails: the first does not parse, the second
    // has a string where level needs a number, and the third is an array, not an object.
    for (const char* stored : {"not json", "{\"level\": \"three\"}", "[1, 2]"}) {
        SCOPED_TRACE(stored);
        ASSERT_FALSE(WeakEncrypter::Save(stored, "k", path_));
        SaveSlot slot{7, "stale", {1}};
        auto error = WeakEncrypter::Load("k", path_, slot);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, std::errc::invalid_argument);
        EXPECT_EQ(slot, SaveSlot{});
    }
}

}  // namespace
