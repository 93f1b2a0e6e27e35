#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/ColorF.h"
#include "platform/core/EnumNames.h"
#include "platform/core/FieldContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/core/Vec4.h"

namespace engine {

// Only declared here, because Describer.h includes this header. Their definitions are needed once
// a settings record is actually read.
class FieldTable;
template <class C>
class Describer;
template <class C>
const FieldTable& FieldTableOf();
/// Finds the component of the registered type named typeName on object (ComponentRegistry).
Component* FindRegisteredComponent(GameObject& object, std::string_view typeName);

/// How a field value of type V is read from JSON. Values are in the engine's left-handed frame.
template <class V, class Enable = void>
struct FieldReader;

namespace detail {
// As this never returns, readers use it as a plain check and go on to the conversion without an
// else or a return.
[[noreturn]] void ThrowFieldType(const char* expected, const nlohmann::json& got);
void ReadFieldTable(const FieldTable& table, void* owner, const nlohmann::json& j, FieldContext& ctx);
const nlohmann::json& ReferenceValue(const nlohmann::json& j, const char* key);

/// Whether the JSON number j fits V: casting one beyond V's range is undefined behaviour.
template <std::floating_point V>
bool FitsFloat(const nlohmann::json& j) {
    // Integers pass unchecked, since the largest 64-bit one, about 1.8e19, is far below the float
    // maximum of about 3.4e38. A value of 1e39 is refused for float and accepted for double; NaN
    // fails the comparison and is refused too.
    return !j.is_number_float() || std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<V>::max());
}

// Builds the result apart from the field, so a bad element leaves the caller's value as it was.
template <std::size_t N>
std::array<float, N> ReadFloats(const nlohmann::json& j, const char* what) {
    if (!j.is_array() || j.size() != N) ThrowFieldType(what, j);
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        // Reports the whole array and not just the element: for [1, "2", 3] the error is given all
        // three.
        if (!j[i].is_number()) ThrowFieldType(what, j);
        if (!FitsFloat<float>(j[i])) ThrowFieldType((std::string(what) + " in the float range").c_str(), j);
        out[i] = j[i].get<float>();
    }
    return out;
}
}  // namespace detail

template <>
struct FieldReader<bool> {
    static void Read(const nlohmann::json& j, bool& out, FieldContext&) {
        // Strict on purpose of type: the numbers 0 and 1 are not taken as booleans.
        if (!j.is_boolean()) detail::ThrowFieldType("a boolean", j);
        out = j.get<bool>();
    }
};

// std::integral admits bool as well, which keeps its own stricter reader above.
template <std::integral V>
requires(!std::same_as<V, bool>) struct FieldReader<V> {
    static void Read(const nlohmann::json& j, V& out, FieldContext&) {
        // The library counts both signed and unsigned values as integers, so each is compared in
        // its own 64-bit type before narrowing. For an 8-bit unsigned V, 300 exceeds 255 and -1
        // lies below 0, and both are refused rather than wrapped.
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()
                    ? j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<V>::max())
                    : (j.get<long long>() >= static_cast<long long>(std::numeric_limits<V>::min()) &&
                       j.get<long long>() <= static_cast<long long>(std::numeric_limits<V>::max()))) {
                out = j.get<V>();
                return;
            }
            detail::ThrowFieldType("an integer in range", j);
        }
        // 3.0 from an exporter is still the integer 3. The upper bound is 2^digits, which a double
        // holds exactly (the largest 64-bit integer as a double rounds up to it, past the range).
        if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
            j.get<double>() >= static_cast<double>(std::numeric_limits<V>::min()) &&
            j.get<double>() < std::ldexp(1.0, std::numeric_limits<V>::digits)) {
            // Only a whole number in range gets here, so the cast loses nothing. For an 8-bit
            // unsigned V, 255.0 passes while 256.0, equal to 2^8, does not; 3.5 already fails the
            // floor test.
            out = static_cast<V>(j.get<double>());
            return;
        }
        detail::ThrowFieldType("an integer", j);
    }
};

template <std::floating_point V>
struct FieldReader<V> {
    static void Read(const nlohmann::json& j, V& out, FieldContext&) {
        // Integers are welcome too: 3 in the JSON becomes 3.0.
        if (!j.is_number()) detail::ThrowFieldType("a number", j);
        if (!detail::FitsFloat<V>(j)) detail::ThrowFieldType("a number in the float range", j);
        out = j.get<V>();
    }
};

template <>
struct FieldReader<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, FieldContext&) {
        if (!j.is_string()) detail::ThrowFieldType("a string", j);
        out = j.get<std::string>();
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldReader<E> {
    static void Read(const nlohmann::json& j, E& out, FieldContext&) {
        if (!j.is_string()) detail::ThrowFieldType("an enum value name", j);
        const std::string& name = j.get_ref<const std::string&>();
        for (const auto& [value, valueName] : EnumNames<E>::kValues)
            if (valueName == name) {
                out = value;
                return;
            }
        std::string known;
        for (const auto& entry : EnumNames<E>::kValues) {
            if (!known.empty()) known += ", ";
            known += entry.second;
        }
        throw FieldError("unknown value '" + name + "' (one of: " + known + ")");
    }
};

template <>
struct FieldReader<Vec2> {
    // The field is assigned after ReadFloats has accepted the whole array, so a failure never
    // leaves half a vector; the readers for Vec3 and Vec4 work the same way.
    static void Read(const nlohmann::json& j, Vec2& out, FieldContext&) {
        auto a = detail::ReadFloats<2>(j, "an array of 2 numbers");
        out = {a[0], a[1]};
    }
};

template <>
struct FieldReader<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& out, FieldContext&) {
        auto a = detail::ReadFloats<3>(j, "an array of 3 numbers");
        out = {a[0], a[1], a[2]};
    }
};

template <>
struct FieldReader<Vec4> {
    static void Read(const nlohmann::json& j, Vec4& out, FieldContext&) {
        auto a = detail::ReadFloats<4>(j, "an array of 4 numbers");
        out = {a[0], a[1], a[2], a[3]};
    }
};

/// Quaternion as [x, y, z, w].
template <>
struct FieldReader<Quat> {
    static void Read(const nlohmann::json& j, Quat& out, FieldContext&) {
        auto a = detail::ReadFloats<4>(j, "an array of 4 numbers (x, y, z, w)");
        // Scaled to unit length, so rounded or unscaled numbers still give a pure rotation: [0, 0,
        // 0, 2] becomes [0, 0, 0, 1].
        out = Quat{a[0], a[1], a[2], a[3]}.Normalized();
    }
};

/// Colour as [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldReader<ColorF> {
    static void Read(const nlohmann::json& j, ColorF& out, FieldContext&) {
        // Three numbers mean an opaque colour: [1, 0.5, 0] gets alpha 1. Any other shape goes on
        // to the four-number read, which refuses it unless it fits.
        if (j.is_array() && j.size() == 3) {
            auto a = detail::ReadFloats<3>(j, "a colour [r, g, b(, a)]");
            out = {a[0], a[1], a[2], 1.0f};
            return;
        }
        auto a = detail::ReadFloats<4>(j, "a colour [r, g, b(, a)]");
        out = {a[0], a[1], a[2], a[3]};
    }
};

template <class V>
struct FieldReader<std::vector<V>> {
    static void Read(const nlohmann::json& j, std::vector<V>& out, FieldContext& ctx) {
        if (!j.is_array()) detail::ThrowFieldType("an array", j);
        // Sized first: deferred reference reads keep pointing at stable elements.
        out.clear();
        // The old content is gone by now, so a bad element leaves the vector partly filled. Until
        // the deferred work has run it must not grow, as that would move the elements the work
        // writes to.
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldReader<V>::Read(j[i], out[i], ctx);
            } catch (const FieldError& e) {
                // Each level adds its index in front, so a fault in element 1 of inner array 2
                // reads "[2]: [1]: ...". Errors from deferred work are thrown later and do not get
                // this prefix.
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
};

template <class V, std::size_t N>
struct FieldReader<std::array<V, N>> {
    static void Read(const nlohmann::json& j, std::array<V, N>& out, FieldContext& ctx) {
        // A shorter or longer array is refused, never padded or cut.
        if (!j.is_array() || j.size() != N) detail::ThrowFieldType(("an array of " + std::to_string(N)).c_str(), j);
        // Read in place, so deferred references point into the field itself.
        for (std::size_t i = 0; i < N; ++i) FieldReader<V>::Read(j[i], out[i], ctx);
    }
};

template <class V>
struct FieldReader<std::optional<V>> {
    static void Read(const nlohmann::json& j, std::optional<V>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        // Read into a local first, so a failure leaves the field as it was. The local ends with
        // this call, so V must be a type whose reader finishes at once and does not use Defer.
        V value{};
        FieldReader<V>::Read(j, value, ctx);
        out = std::move(value);
    }
};

/// A settings record: a class with its own static Describe, read from a JSON object.
template <class R>
requires requires(Describer<R>& d) { R::Describe(d); }
// Chosen for a class that has a static Describe, so records can nest to any depth. The table is
// built once per type and writes through an untyped pointer, so the table and the object handed
// over must both belong to R.
struct FieldReader<R> {
    static void Read(const nlohmann::json& j, R& out, FieldContext& ctx) {
        detail::ReadFieldTable(FieldTableOf<R>(), &out, j, ctx);
    }
};

/// {"node": path} for an object, plus an optional "component": type name for a component;
/// {"component": type} alone for a component on the same object.
/// Resolved once the whole tree exists; a dangling reference is an error.
template <class T>
struct FieldReader<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        // null empties the reference right away; nothing is deferred and nothing can dangle.
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        std::string path;  // empty: {"component": type} alone names a component on the same object
        // Skipped only for an object with "component" and no "node". {"component": "X"} leaves
        // path empty, while {"node": "A", "component": "X"} sets it to "A".
        if (!j.is_object() || !j.contains("component") || j.contains("node")) {
            const nlohmann::json& node = detail::ReferenceValue(j, "node");
            if (!node.is_string()) detail::ThrowFieldType("a node path string", node);
            path = node.get<std::string>();
        }
        std::string component;
        if (auto it = j.find("component"); it != j.end()) {
            if (!it->is_string()) detail::ThrowFieldType("a component type name", *it);
            component = it->get<std::string>();
        }
        // Taken now, because Self() may name another object by the time the work runs.
        GameObject* self = &ctx.Self();  // the tree is not changed while it loads
        // The strings are copied, as this call's locals are gone when the work runs. out and ctx
        // are held by reference, so the field must not move and the context must live until then.
        ctx.Defer([&out, &ctx, self, path, component] {
            GameObject* target = ctx.FindNode(*self, path);
            if (!target) throw FieldError("no node '" + path + "'");
            // Decided at compile time: a GameObject is the target itself, not something to look up
            // among its components.
            if constexpr (std::is_same_v<T, GameObject>) {
                out = target;
            } else {
                // Without a type name the component is found by T alone. With one, the cast gives
                // null for a component that is not a T, so a wrong type and a missing component
                // end in the same error.
                T* found = component.empty() ? target->GetComponent<T>()
                                             : dynamic_cast<T*>(FindRegisteredComponent(*target, component));
                if (!found)
                    throw FieldError(
                        "node '" + path + "' has no " +
                        (component.empty() ? std::string("component of the field's type") : "'" + component + "'"));
                out = found;
            }
        });
    }
};

/// {"prefab": resource path}
template <>
struct FieldReader<std::shared_ptr<Prefab>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Prefab>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        const nlohmann::json& path = detail::ReferenceValue(j, "prefab");
        if (!path.is_string()) detail::ThrowFieldType("a prefab path string", path);
        // Loaded at once, since a prefab is found by its path and does not depend on the tree
        // being built.
        out = ctx.LoadPrefab(path.get<std::string>());
    }
};

/// {"material": ...}, resolved by the loader.
template <>
struct FieldReader<std::shared_ptr<Material>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Material>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        // The returned value is not used here: the context takes the whole reference object, whose
        // value may be an index or a name.
        detail::ReferenceValue(j, "material");
        out = ctx.FindMaterial(j);
    }
};

/// {"mesh": ...}, resolved by the loader.
template <>
struct FieldReader<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        detail::ReferenceValue(j, "mesh");
        // As with materials, the context gets the whole object and works out which mesh is meant.
        out = ctx.FindMesh(j);
    }
};

namespace detail {
/// {"KEY": resource path}: the file at that path, read by the loader; null clears the field.
template <class Ptr, class Load>
void ReadResourcePath(const nlohmann::json& j, Ptr& out, const char* key, const char* expected, Load load) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    const nlohmann::json& path = ReferenceValue(j, key);
    if (!path.is_string()) ThrowFieldType(expected, path);
    out = load(path.get_ref<const std::string&>());
}
}  // namespace detail

/// {"texture": resource path}, a PNG read by the loader.
template <>
struct FieldReader<std::shared_ptr<Texture2D>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Texture2D>& out, FieldContext& ctx) {
        detail::ReadResourcePath(j, out, "texture", "a texture path string",
                                 [&](const std::string& path) { return ctx.LoadTexture(path); });
    }
};

/// {"audioClip": resource path}, a WAV file read by the loader.
template <>
struct FieldReader<std::shared_ptr<const AudioClip>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const AudioClip>& out, FieldContext& ctx) {
        detail::ReadResourcePath(j, out, "audioClip", "an audio clip path string",
                                 [&](const std::string& path) { return ctx.LoadAudioClip(path); });
    }
};

/// {"font": resource path}, a TrueType file read by the loader.
template <>
struct FieldReader<std::shared_ptr<Font>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Font>& out, FieldContext& ctx) {
        detail::ReadResourcePath(j, out, "font", "a font path string",
                                 [&](const std::string& path) { return ctx.LoadFont(path); });
    }
};

/// {"animation": ...}, resolved by the loader for the object being configured.
template <>
struct FieldReader<std::shared_ptr<AnimationClip>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AnimationClip>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        detail::ReferenceValue(j, "animation");
        // Not deferred: the clip's tracks are named from Self(), which is the right object only
        // while its component is being configured.
        out = ctx.FindAnimation(j);
    }
};

}  // namespace engine
