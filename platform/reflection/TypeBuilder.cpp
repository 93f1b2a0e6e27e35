/*
 * Moves registered instances to and from JSON by walking their Type, and holds the scalar parsers
 * and name helpers that the templates call. Writing and reading recurse along the base chain, and
 * nested records come back in through each property's writeJson or readJson. Each scalar reader
 * takes a few related JSON forms and throws on the rest, so a property's setter runs only after
 * its value has been parsed.
 */
#include "platform/reflection/TypeBuilder.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/JsonPreview.h"
#include "platform/reflection/TypeOf.h"

namespace engine {

namespace {

/// A bad value in a message: its type and the start of its text, never the whole of it.
std::string Shown(const nlohmann::json& in) { return std::string(in.type_name()) + " " + JsonPreview::Format(in); }

/// Records may hold themselves; deeper nesting than this is refused before it exhausts the stack.
constexpr int kMaxDepth = 512;
// Counts the ReadReflectedJson calls active on this thread's stack, so reads on other threads do
// not add to it.
thread_local int readDepth = 0;

}  // namespace

void WriteReflectedJson(const Type& type, const void* object, nlohmann::ordered_json& out) {
    // Keeps an existing object, because the call for a derived type passes the same out to its
    // base and then adds its own keys. A key both declare keeps the base's position but ends with
    // the derived value.
    if (!out.is_object()) out = nlohmann::ordered_json::object();
    if (const Type* base = type.BaseType())
        WriteReflectedJson(*base, type.CastTo(*base, const_cast<void*>(object)), out);
    for (const PropertyInfo& property : type.Properties())
        if (property.jsonName && property.writeJson) property.writeJson(object, out[*property.jsonName]);
}

void ReadReflectedJson(const Type& type, void* object, const nlohmann::json& in) {
    if (!in.is_object())
        throw std::invalid_argument("expected a JSON object for " + type.FullName() + ", got " + Shown(in));
    if (readDepth >= kMaxDepth)
        throw std::invalid_argument("records nested deeper than " + std::to_string(kMaxDepth) + " levels for " +
                                    type.FullName());
    // The destructor lowers the count when an exception leaves the function too; otherwise failed
    // reads would use up the limit for later ones on this thread. A base is read while this level
    // is still open, so a record with one base takes two levels.
    struct Level {
        Level() { ++readDepth; }
        ~Level() { --readDepth; }
    } level;
    for (const PropertyInfo& property : type.Properties()) {
        if (!property.jsonName || !property.canWrite || !property.readJson) continue;
        // An absent key leaves the property alone, while a key holding null still reaches
        // readJson.
        if (auto it = in.find(*property.jsonName); it != in.end()) property.readJson(object, *it);
    }
    if (const Type* base = type.BaseType()) ReadReflectedJson(*base, type.CastTo(*base, object), in);
}

namespace detail {

void ThrowCannotTake(const Type& owner, const std::string& property) {
    throw std::invalid_argument("property " + property + " of " + owner.FullName() + " cannot take this value");
}

DateTime ParseIsoDateTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    // %n stores the offset reached but is not counted in the result, hence six. For
    // "2024-01-02T03:04:05.123456Z" used is 19 and rest becomes ".123456Z".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) !=
        6)
        throw std::invalid_argument("expected a date-time \"YYYY-MM-DDTHH:MM:SS\", got \"" + text + "\"");
    std::string rest = text.substr(static_cast<std::size_t>(used));
    int micro = 0, digits = 0;
    if (!rest.empty() && rest[0] == '.') {
        // The dot and six digits make 7 characters. A shorter fraction is refused because its
        // digits would be taken as whole microseconds: ".5" would give 5, not 500000.
        if (std::sscanf(rest.c_str(), ".%6d%n", &micro, &digits) != 1 || digits != 7)
            throw std::invalid_argument("expected six digits of microseconds in \"" + text + "\"");
        rest = rest.substr(7);
    }
    if (!rest.empty() && rest != "Z")
        throw std::invalid_argument("unexpected text after the date-time: \"" + text + "\"");
    return DateTime(year, month, day, hour, minute, second, rest == "Z" ? DateTimeKind::Utc : DateTimeKind::Unspecified)
        .AddMicroseconds(micro);
}

bool ReadJsonBoolean(const nlohmann::json& in) {
    if (in.is_boolean()) return in.get<bool>();
    // Covers signed and unsigned integers, so 2 and -1 are true and 0 is false; a floating-point
    // 1.0 falls through to the error.
    if (in.is_number_integer()) return in.get<std::int64_t>() != 0;
    if (in.is_string()) {
        const auto& text = in.get_ref<const std::string&>();
        if (text == "true") return true;
        if (text == "false") return false;
    }
    throw std::invalid_argument("expected a boolean, got " + Shown(in));
}

std::int64_t ReadJsonInteger(const nlohmann::json& in, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    // Tested before is_number_integer, which is true for unsigned numbers as well; a value above
    // the int64 range would turn negative there. The cast of max relies on max not being negative.
    if (in.is_number_unsigned()) {
        const auto u = in.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max)) throw std::out_of_range("integer out of range: " + Shown(in));
        value = static_cast<std::int64_t>(u);
    } else if (in.is_number_integer()) {
        value = in.get<std::int64_t>();
    } else if (in.is_string()) {
        const auto& text = in.get_ref<const std::string&>();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) throw std::out_of_range("integer out of range: " + Shown(in));
        // The whole text must be used, so "12a", " 12" and an empty text are refused, as is a
        // leading plus.
        if (error != std::errc() || end != text.data() + text.size())
            throw std::invalid_argument("expected an integer, got " + Shown(in));
    } else {
        throw std::invalid_argument("expected an integer, got " + Shown(in));
    }
    // Applies the caller's range to signed and text values: -3000000000 fits the int64 but is
    // refused for an int32 property.
    if (value < min || value > max) throw std::out_of_range("integer out of range: " + Shown(in));
    return value;
}

std::string ReadJsonString(const nlohmann::json& in) {
    if (in.is_string()) return in.get<std::string>();
    // dump gives the JSON spelling, so 12 becomes "12" and true becomes "true"; null, arrays and
    // objects are refused.
    if (in.is_number() || in.is_boolean()) return in.dump();
    throw std::invalid_argument("expected a string, got " + Shown(in));
}

double ReadJsonFloat(const nlohmann::json& in, double max) {
    if (!in.is_number()) throw std::invalid_argument("expected a number, got " + Shown(in));
    const double value = in.get<double>();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. With a float's max, 1e39 stops here before the caller narrows it.
    if (!(std::fabs(value) <= max)) throw std::out_of_range("number out of range: " + Shown(in));
    return value;
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free,
    // not delete. If demangling fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortNameOf(const std::string& fullName) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fullName.size(); ++i) {
        const char c = fullName[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // Only separators outside angle brackets move start. In "std::vector<a::B>" the first sets
        // start to 5 and the second lies at depth 1, giving "vector<a::B>".
        if (depth == 0 && c == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':') start = i + 2;
    }
    return fullName.substr(start);
}

}  // namespace detail
}  // namespace engine
