#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ColorF.h"

namespace engine {

/// Named colour properties ("_BaseColor"). Given to one renderer, they override the colours of the
/// same names in its material for that renderer only, without a material instance; a name the
/// material lacks is ignored.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const ColorF& color);
    /// The colour of that name, or none when it was never set.
    std::optional<ColorF> GetColor(std::string_view name) const;
    bool IsEmpty() const { return colors_.empty(); }
    void Clear() { colors_.clear(); }
    const std::vector<std::pair<std::string, ColorF>>& Colors() const { return colors_; }

private:
    std::vector<std::pair<std::string, ColorF>> colors_;
};

}  // namespace engine
