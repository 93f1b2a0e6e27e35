#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ColorF.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace engine {

class Shader;
class Texture2D;

enum class BlendMode {
    /// Depth-tested and depth-written, drawn first (render queue 2000).
    Opaque,
    /// Source-alpha blending, no depth writes, drawn after opaque ones, far to near (queue 3000).
    AlphaBlend,
};

/// Plain settings a material is built from (the asset loader fills one from a glTF material).
struct MaterialSettings {
    std::string name;
    /// "Lit", "UnlitVertexColor", "UnlitColor", "Particles" or "UI" (files in Assets/Shaders/).
    std::string shader = "Lit";
    /// The "_BaseColor" property.
    ColorF baseColor = ColorF::White();
    /// The "_BaseMap" texture; none samples as white.
    std::shared_ptr<Texture2D> baseColorTexture;
    BlendMode blendMode = BlendMode::Opaque;
    /// Fragments whose alpha (base colour × vertex colour × texture) is below it are discarded
    /// (cut-outs: leaves, fences); none keeps every fragment.
    std::optional<float> alphaCutoff;
    /// None: 2000 for opaque, 2450 for opaque with an alpha cut-off, 3000 for alpha-blended.
    std::optional<int> renderQueue;
    /// Draw both faces instead of only the clockwise (front) ones.
    bool doubleSided = false;
};

/// A shader with its properties. Copying makes an independent instance (what a renderer's private
/// material is); shared copies go through std::shared_ptr.
class Material {
public:
    /// Throws std::runtime_error when the shader cannot be found.
    explicit Material(const MaterialSettings& settings = {});

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    /// The "_BaseColor" property.
    ColorF Color() const;
    void SetColor(const ColorF& color) { SetColor("_BaseColor", color); }
    /// A colour property; white when it was never set.
    ColorF GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const ColorF& color) { colors_.SetColor(name, color); }
    const MaterialPropertyBlock& Colors() const { return colors_; }

    /// The "_BaseMap" texture, or none.
    const std::shared_ptr<Texture2D>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { mainTexture_ = std::move(texture); }

    BlendMode GetBlendMode() const { return blendMode_; }
    void SetBlendMode(BlendMode mode) { blendMode_ = mode; }
    const std::optional<float>& AlphaCutoff() const { return alphaCutoff_; }
    void SetAlphaCutoff(std::optional<float> cutoff) { alphaCutoff_ = cutoff; }
    /// Lower queues draw first; 2500 and above are drawn as transparent, far to near.
    int RenderQueue() const;
    void SetRenderQueue(std::optional<int> queue) { renderQueue_ = queue; }
    bool DoubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool doubleSided) { doubleSided_ = doubleSided; }

private:
    std::string name_;
    std::shared_ptr<Shader> shader_;
    MaterialPropertyBlock colors_;
    std::shared_ptr<Texture2D> mainTexture_;
    BlendMode blendMode_ = BlendMode::Opaque;
    std::optional<float> alphaCutoff_;
    std::optional<int> renderQueue_;
    bool doubleSided_ = false;
};

}  // namespace engine
