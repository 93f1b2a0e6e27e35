#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/FieldReader.h"
#include "platform/physics/PhysicMaterial.h"

template <>
struct engine::EnumNames<engine::PhysicMaterialCombine> {
    static constexpr std::pair<PhysicMaterialCombine, std::string_view> kValues[] = {
        {PhysicMaterialCombine::Average, "Average"},
        {PhysicMaterialCombine::Minimum, "Minimum"},
        {PhysicMaterialCombine::Multiply, "Multiply"},
        {PhysicMaterialCombine::Maximum, "Maximum"}};
};

namespace engine {

/// A physics material written in place, {"dynamicFriction": 0.2, ...}: a new material with those
/// fields and the defaults for the rest; null for none.
template <>
struct FieldReader<std::shared_ptr<PhysicMaterial>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<PhysicMaterial>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        auto material = std::make_shared<PhysicMaterial>();
        FieldReader<PhysicMaterial>::Read(j, *material, ctx);
        out = std::move(material);
    }
};

}  // namespace engine
