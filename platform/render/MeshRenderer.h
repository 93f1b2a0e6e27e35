#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace engine {

class Material;
template <class C>
class Describer;

/// Draws the mesh of the MeshFilter on the same object with its material, while enabled and
/// active; cameras draw it when the object's layer is in their culling mask.
class MeshRenderer final : public Behaviour {
public:
    /// The material as set, possibly shared with other renderers.
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's private instance: on first call a copy of the shared material replaces it.
    /// Returns none when there is no material.
    std::shared_ptr<Material> GetMaterial();

    /// Colours that override the material's for this renderer only; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& blockOut) const { blockOut = block_; }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    /// How opaque the renderer draws, 0 to 1. Below 1 it draws alpha-blended without depth writes in
    /// queue 3500 or its material's if later (far to near), its "_BaseColor" alpha times the fade;
    /// at 1 it draws as its material says. Values are clamped; NaN counts as 1.
    float Fade() const { return fade_; }
    void SetFade(float value);

    static void Describe(Describer<MeshRenderer>& d);

private:
    std::shared_ptr<Material> material_;
    bool ownsInstance_ = false;
    MaterialPropertyBlock block_;
    float fade_ = 1.0f;
};

}  // namespace engine
