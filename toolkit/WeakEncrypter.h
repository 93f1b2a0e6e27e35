#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Error.h"

namespace Brisko {

/// Stores a text in a file scrambled with a repeating-key XOR and guarded by a 32-bit checksum.
/// It hides the text from casual reading and detects edits; it is not encryption, and a wrong key
/// is not detected (the checksum covers the scrambled bytes). File with a key: checksum (4 bytes,
/// most significant first), then the scrambled UTF-8 bytes; without a key: the plain text.
/// The key is a secret and is never logged. An empty key is refused.
class WeakEncrypter {
public:
    WeakEncrypter() = delete;

    /// Multiplier of the checksum h = h * M + b (mod 2^32): Knuth's multiplicative-hashing prime,
    /// 2^32 divided by the golden ratio. Odd, so any change of a single byte changes the checksum.
    static constexpr std::uint32_t kHashMultiplier = 2654435761u;

    /// Writes Encrypt(text, key) to path, replacing the file atomically. Returns the failure, never throws.
    static std::optional<engine::Error> Save(std::string_view text, std::optional<std::string_view> key,
                                             const std::string& path);
    /// The object's nlohmann::json text (to_json of T; T may be nlohmann::json), then the text Save.
    template <class T>
    requires(
        !std::is_convertible_v<const T&, std::string_view> ||
        std::is_same_v<T, nlohmann::json>) static std::optional<engine::Error> Save(const T& obj,
                                                                                    std::optional<std::string_view> key,
                                                                                    const std::string& path) {
        std::string text;
        try {
            text = nlohmann::json(obj).dump();
        } catch (const std::exception& e) {
            return ConversionError("cannot convert the object to JSON: ", e);
        }
        return Save(std::string_view(text), key, path);
    }

    /// Reads, checks and unscrambles the file. textOut is none unless it returns none. A read failure
    /// (a missing file: std::errc::no_such_file_or_directory) is returned as it is; a damaged file,
    /// a wrong length or an empty key gives "hash value not match.".
    static std::optional<engine::Error> Load(std::optional<std::string_view> key, const std::string& path,
                                             std::optional<std::string>& textOut);
    /// The text Load, then nlohmann::json's from_json into T. objOut is T's default unless it returns none.
    template <class T>
    static std::optional<engine::Error> Load(std::optional<std::string_view> key, const std::string& path, T& objOut) {
        objOut = T{};
        std::optional<std::string> text;
        if (auto error = Load(key, path, text)) return error;
        try {
            objOut = nlohmann::json::parse(*text).get<T>();
        } catch (const std::exception& e) {
            return ConversionError("cannot read the object from JSON: ", e);
        }
        return std::nullopt;
    }

    /// File content for text. Without a key: the plain UTF-8 bytes, with a warning in the log.
    /// Throws std::invalid_argument for an empty key.
    static std::vector<std::byte> Encrypt(std::string_view text, std::optional<std::string_view> key);
    /// Text from file content, or none when it is shorter than the checksum or the checksum does not
    /// match. Without a key: the bytes as text, whatever their length. A failure inside (an empty
    /// key) is logged and gives none.
    static std::optional<std::string> Decrypt(std::span<const std::byte> encrypted,
                                              std::optional<std::string_view> key);

private:
    static std::uint32_t UpdateHash(std::uint32_t prev, std::byte newByte);
    /// The key's bytes; throws std::invalid_argument when it is empty (XOR with nothing).
    static std::span<const std::byte> KeyBytes(std::string_view key);
    static engine::Error ConversionError(const char* what, const std::exception& e);
};

}  // namespace Brisko
