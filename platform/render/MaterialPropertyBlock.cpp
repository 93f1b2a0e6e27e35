/*
 * Keeps named colours in a small vector, searched linearly and held in the order they were first
 * set.
 */
#include "platform/render/MaterialPropertyBlock.h"

#include <algorithm>

namespace engine {

void MaterialPropertyBlock::SetColor(std::string_view name, const ColorF& color) {
    auto it = std::find_if(colors_.begin(), colors_.end(), [&](const auto& entry) { return entry.first == name; });
    // Overwriting in place keeps one entry per name, so GetColor's first match is the latest
    // colour.
    if (it != colors_.end())
        it->second = color;
    else
        colors_.emplace_back(std::string(name), color);
}

std::optional<ColorF> MaterialPropertyBlock::GetColor(std::string_view name) const {
    auto it = std::find_if(colors_.begin(), colors_.end(), [&](const auto& entry) { return entry.first == name; });
    if (it == colors_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
