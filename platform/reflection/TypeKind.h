#pragma once

namespace engine {

/// What kind of value a registered type holds, as the JSON readers see it.
enum class TypeKind {
    Object,    ///< any class or structure not listed below
    Boolean,   ///< bool
    Int32,     ///< std::int32_t
    Int64,     ///< std::int64_t
    DateTime,  ///< engine::DateTime
    String,    ///< std::string
    Other,     ///< every other type (other integer widths, floating point, characters, ...)
};

}  // namespace engine
