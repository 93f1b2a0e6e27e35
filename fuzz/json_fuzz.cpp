// Arbitrary bytes into the deserializer: every input must parse or throw a std::exception, with no
// read outside the text and no undefined behaviour (the sanitizers check).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

#include "json/Deserializer.h"
#include "json/Test0Root.h"
#include "json/Test1Root.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One instance for every input, as a game would keep it: the cache, decode buffer and last key
    // carry over between calls.
    static Brisko::Json::Deserializer deserializer(std::nullopt, 4);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        deserializer.Deserialize<Brisko::Json::Test1Root>(text);
    } catch (const std::exception&) {
    }
    try {
        deserializer.Deserialize<Brisko::Json::Test0Root>(text);
    } catch (const std::exception&) {
    }
    return 0;
}
