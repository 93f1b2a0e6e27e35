#include "platform/render/MeshRenderer.h"

#include "platform/render/Material.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsInstance_ = false;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (material_ && !ownsInstance_) {
        material_ = std::make_shared<Material>(*material_);
        ownsInstance_ = true;
    }
    return material_;
}

}  // namespace engine
