/*
 * Builds a material from plain settings and resolves its colours and draw order on request.
 */
#include "platform/render/Material.h"

#include "platform/render/Shader.h"

namespace engine {

Material::Material(const MaterialSettings& settings)
    : name_(settings.name),
      shader_(Shader::Find(settings.shader)),
      mainTexture_(settings.baseColorTexture),
      blendMode_(settings.blendMode),
      alphaCutoff_(settings.alphaCutoff),
      renderQueue_(settings.renderQueue),
      doubleSided_(settings.doubleSided) {
    // The base colour is kept with the other named colours, so Color and GetColor("_BaseColor")
    // agree.
    colors_.SetColor("_BaseColor", settings.baseColor);
}

ColorF Material::Color() const { return GetColor("_BaseColor"); }

ColorF Material::GetColor(std::string_view name) const { return colors_.GetColor(name).value_or(ColorF::White()); }

int Material::RenderQueue() const {
    // An explicit queue wins, then blending: an alpha-blended material with a cut-off gets 3000,
    // not 2450.
    if (renderQueue_) return *renderQueue_;
    if (blendMode_ == BlendMode::AlphaBlend) return 3000;
    return alphaCutoff_ ? 2450 : 2000;
}

}  // namespace engine
