/*
 * Keeps a renderer's material either shared or as its own copy, with ownsInstance_ telling which,
 * and limits its fade.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Describer.h"
#include "platform/core/FieldReader.h"
#include "platform/render/Material.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // The new material may be shared, so the next GetMaterial must copy again.
    ownsInstance_ = false;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (material_ && !ownsInstance_) {
        material_ = std::make_shared<Material>(*material_);
        ownsInstance_ = true;
    }
    return material_;
}

// NaN fails the comparison and so becomes 1; -0.5 becomes 0.
void MeshRenderer::SetFade(float value) { fade_ = value < 1.0f ? std::max(value, 0.0f) : 1.0f; }

void MeshRenderer::Describe(Describer<MeshRenderer>& d) {
    d.Setter<bool>("enabled", &MeshRenderer::SetEnabled).Setter("material", &MeshRenderer::SetSharedMaterial);
}

}  // namespace engine
