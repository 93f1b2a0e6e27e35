/*
 * Turns text into file content and back. Save passes the output of Encrypt to an atomic write;
 * Load reads the whole file and hands it to Decrypt. Both directions share KeyBytes and
 * UpdateHash, so a change to the header, the key cycle or the checksum must be made on both sides
 * and makes existing keyed files unreadable. The file does not record whether a key was used:
 * loading keyed content without one returns header and scrambled bytes as text, with no error.
 */
#include "toolkit/WeakEncrypter.h"

#include <stdexcept>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "toolkit/detail/ReadWholeFile.h"

namespace Brisko {

namespace {

constexpr std::size_t kHeaderSize = 4;

}  // namespace

std::uint32_t WeakEncrypter::UpdateHash(std::uint32_t prev, std::byte newByte) {
    // Unsigned arithmetic wraps at 2^32. Order counts: from 0, bytes 1, 2 give M + 2, but 2, 1
    // give 2M + 1.
    return prev * kHashMultiplier + static_cast<std::uint32_t>(newByte);
}

std::span<const std::byte> WeakEncrypter::KeyBytes(std::string_view key) {
    if (key.empty()) throw std::invalid_argument("empty key: pass a non-empty key, or none to store plain text");
    return std::as_bytes(std::span(key));
}

engine::Error WeakEncrypter::ConversionError(const char* what, const std::exception& e) {
    return {std::make_error_code(std::errc::invalid_argument), std::string("WeakEncrypter: ") + what + e.what()};
}

std::vector<std::byte> WeakEncrypter::Encrypt(std::string_view text, std::optional<std::string_view> key) {
    auto plain = std::as_bytes(std::span(text));
    if (!key) {
        engine::Log::Warning("WeakEncrypter.Encrypt() : no key. return plain text.");
        return {plain.begin(), plain.end()};
    }
    auto k = KeyBytes(*key);
    std::vector<std::byte> content(kHeaderSize + plain.size());
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // The key restarts when used up: with a 3-byte key, text byte 4 meets k[1].
        std::byte b = plain[i] ^ k[i % k.size()];
        content[kHeaderSize + i] = b;
        h = UpdateHash(h, b);
    }
    // For h = 0x01020304 the shifts 24, 16, 8, 0 store 01 02 03 04. Empty text leaves h at 0, so
    // the content is four zero bytes.
    for (std::size_t i = 0; i < kHeaderSize; ++i) content[i] = static_cast<std::byte>(h >> (8 * (kHeaderSize - 1 - i)));
    return content;
}

std::optional<std::string> WeakEncrypter::Decrypt(std::span<const std::byte> encrypted,
                                                  std::optional<std::string_view> key) {
    // A plain file has no header, so any length is a text.
    if (!key) return std::string(reinterpret_cast<const char*>(encrypted.data()), encrypted.size());
    if (encrypted.size() < kHeaderSize) return std::nullopt;
    try {
        // Inside the try, so that the exception for an empty key ends as none.
        auto k = KeyBytes(*key);
        std::uint32_t stored = 0;
        for (std::size_t i = 0; i < kHeaderSize; ++i) stored = (stored << 8) | static_cast<std::uint32_t>(encrypted[i]);
        std::string text(encrypted.size() - kHeaderSize, '\0');
        std::uint32_t h = 0;
        for (std::size_t i = kHeaderSize; i < encrypted.size(); ++i) {
            // Hashes the scrambled byte, as Encrypt does; hashing the recovered text would not
            // match the header.
            h = UpdateHash(h, encrypted[i]);
            text[i - kHeaderSize] = static_cast<char>(encrypted[i] ^ k[(i - kHeaderSize) % k.size()]);
        }
        if (h != stored) return std::nullopt;
        return text;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("WeakEncrypter.Decrypt() : ") + e.what());
        return std::nullopt;
    }
}

std::optional<engine::Error> WeakEncrypter::Save(std::string_view text, std::optional<std::string_view> key,
                                                 const std::string& path) {
    std::vector<std::byte> content;
    try {
        content = Encrypt(text, key);
    } catch (const std::invalid_argument& e) {
        return engine::Error{std::make_error_code(std::errc::invalid_argument),
                             std::string("WeakEncrypter.Save() : ") + e.what()};
    }
    return engine::AtomicFile::Write(path, content);
}

std::optional<engine::Error> WeakEncrypter::Load(std::optional<std::string_view> key, const std::string& path,
                                                 std::optional<std::string>& textOut) {
    textOut.reset();
    std::vector<std::byte> bytes;
    if (auto error = detail::ReadWholeFile(path, bytes)) return error;
    textOut = Decrypt(bytes, key);
    // Reached only with a key, since Decrypt without one returns a text even for an empty file.
    if (!textOut) return engine::Error{std::make_error_code(std::errc::bad_message), "hash value not match."};
    return std::nullopt;
}

}  // namespace Brisko
