#pragma once

#include <string_view>
#include <utility>

namespace engine {

/// Specialise for an enum E that asset files name by value name:
///   template <> struct EnumNames<ForceMode> {
///       static constexpr std::pair<ForceMode, std::string_view> kValues[] = {{ForceMode::Force, "Force"}, ...};
///   };
template <class E>
struct EnumNames;

}  // namespace engine
