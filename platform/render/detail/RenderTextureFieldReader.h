/*
 * Lets a JSON field describe a render texture by its size, with null clearing the pointer.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/core/FieldReader.h"
#include "platform/render/RenderTexture.h"

namespace engine {

/// {"renderTexture": [width, height]}: a new render texture of that size (an editor asset).
template <>
struct FieldReader<std::shared_ptr<RenderTexture>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<RenderTexture>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        std::array<int, 2> size{};
        FieldReader<std::array<int, 2>>::Read(detail::ReferenceValue(j, "renderTexture"), size, ctx);
        // Both sides are checked before anything is built, so [0, 256] throws and leaves the
        // caller's pointer as it was.
        if (size[0] <= 0 || size[1] <= 0) throw FieldError("a render texture needs a positive width and height");
        out = std::make_shared<RenderTexture>(size[0], size[1]);
    }
};

}  // namespace engine
