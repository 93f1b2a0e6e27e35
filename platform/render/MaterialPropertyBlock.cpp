#include "platform/render/MaterialPropertyBlock.h"

#include <algorithm>

namespace engine {

namespace {
template <class List>
auto FindByName(List& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}
}  // namespace

void MaterialPropertyBlock::SetColor(std::string_view name, const ColorF& color) {
    auto it = FindByName(colors_, name);
    if (it != colors_.end())
        it->second = color;
    else
        colors_.emplace_back(std::string(name), color);
}

std::optional<ColorF> MaterialPropertyBlock::GetColor(std::string_view name) const {
    auto it = FindByName(colors_, name);
    if (it == colors_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
