#include "platform/reflection/TypeBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "platform/reflection/TypeOf.h"

namespace engine {

void WriteReflectedJson(const Type& type, const void* object, nlohmann::ordered_json& out) {
    if (!out.is_object()) out = nlohmann::ordered_json::object();
    if (const Type* base = type.BaseType())
        WriteReflectedJson(*base, type.CastTo(*base, const_cast<void*>(object)), out);
    for (const PropertyInfo& property : type.Properties())
        if (property.jsonName && property.writeJson) property.writeJson(object, out[*property.jsonName]);
}

void ReadReflectedJson(const Type& type, void* object, const nlohmann::json& in) {
    if (!in.is_object()) throw std::invalid_argument("expected a JSON object for " + type.FullName());
    for (const PropertyInfo& property : type.Properties()) {
        if (!property.jsonName || !property.canWrite || !property.readJson) continue;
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
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) != 6)
        throw std::invalid_argument("expected a date-time \"YYYY-MM-DDTHH:MM:SS\", got \"" + text + "\"");
    const std::string rest = text.substr(static_cast<std::size_t>(used));
    if (!rest.empty() && rest != "Z") throw std::invalid_argument("unexpected text after the date-time: \"" + text + "\"");
    return DateTime(year, month, day, hour, minute, second, rest == "Z" ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::string DemangledName(const std::type_info& type) {
    int status = 0;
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
        if (depth == 0 && c == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':') start = i + 2;
    }
    return fullName.substr(start);
}

}  // namespace detail
}  // namespace engine
