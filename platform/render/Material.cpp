#include "platform/render/Material.h"

#include "platform/render/Shader.h"

namespace engine {

Material::Material(const MaterialSettings& settings)
    : name_(settings.name),
      shader_(Shader::Find(settings.shader)),
      mainTexture_(settings.baseColorTexture),
      blendMode_(settings.blendMode),
      renderQueue_(settings.renderQueue),
      doubleSided_(settings.doubleSided) {
    colors_.SetColor("_BaseColor", settings.baseColor);
}

ColorF Material::Color() const { return GetColor("_BaseColor"); }

ColorF Material::GetColor(std::string_view name) const { return colors_.GetColor(name).value_or(ColorF::White()); }

int Material::RenderQueue() const {
    if (renderQueue_) return *renderQueue_;
    return blendMode_ == BlendMode::AlphaBlend ? 3000 : 2000;
}

}  // namespace engine
