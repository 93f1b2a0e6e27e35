#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Vec3.h"
#include "toolkit/QuadraticBSpline3.h"

namespace engine {
class Camera;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

/// Tells which points of the drawing plane lie inside the route's outline. Render draws the route
/// as a thin outline through its own orthographic camera into an off-screen target; a later frame's
/// RenderingComplete reads the target back and flood-fills the outside from the bottom-left corner.
/// A point is masked when its pixel is on the outline or outside it.
///
/// The scene must set the camera up to look straight down (-y) with world +z as its image's up, with
/// no offset from its parent, a target texture, a background whose red is below 128 and a culling
/// mask that sees only the outline; the outline material must draw with a red of 128 or more.
class MaskRenderer : public engine::Behaviour {
public:
    using Curves = std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>>;
    /// One entry per pixel, bottom row first (index x + y * width): 1 masked, 0 enclosed.
    using Mask = std::vector<std::uint8_t>;

    static void Describe(engine::Describer<MaskRenderer>& d);

    /// Places the camera over the curves, gives meshFilter their outline and enables the camera,
    /// which draws at the end of this frame. Discards any previous mask. Throws, before changing
    /// anything, std::invalid_argument for no curves or a lineDivision below 1 and std::runtime_error
    /// when myCamera (or its target texture) or meshFilter is missing.
    void Render(Curves curves);
    /// True exactly once per Render, on the first call in a later frame than Render's: reads the
    /// target back and builds the mask then. Restores the active render texture.
    bool RenderingComplete();
    /// The mask under p's x and z; false outside the camera's view. Throws std::runtime_error
    /// "RenderingCompleteを待て" while there is no mask.
    bool IsMasked(const engine::Vec3& p) const;
    /// The mask of the last RenderingComplete; null while there is none.
    const Mask* GetMask() const { return mask_ ? &*mask_ : nullptr; }
    int MaskWidth() const { return maskWidth_; }
    int MaskHeight() const { return maskHeight_; }
    /// The world x and z (y 0) at the centre of mask pixel (ix, iz): where IsMasked reads that pixel.
    /// Throws like IsMasked while there is no mask.
    engine::Vec3 PixelCenter(int ix, int iz) const;

    /// Red of 128 or more is outline; then everything reachable from pixel 0 without crossing the
    /// outline is masked too. Neighbours go by linear index, so a row's ends touch the rows beside.
    /// Iterative flood fill with one stack of width * height entries. Logs the mask (DumpMask).
    /// Throws std::invalid_argument unless texels holds width * height entries.
    static Mask MakeMask(std::span<const engine::Rgba8> texels, int width, int height);
    /// Logs the mask as one info message: height lines, bottom row first, "O" masked and "_" not.
    static void DumpMask(const Mask& mask, int width, int height);
    /// A triangle strip of lineWidth along the curves, from the middle (t = 0) of the first to the
    /// middle of the last, div samples per curve (an odd div counts as the next even one), named
    /// "MaskRendererGeneratedLine". Throws std::invalid_argument for a div below 1.
    static std::shared_ptr<engine::Mesh> GenerateLineMesh(Curves curves, const engine::Vec3& normal, float lineWidth,
                                                          int div);
    /// Appends pointCount vertex pairs, 1 / div apart in t from t0 (steps of (t1 - t0) / div), each
    /// pair halfLineWidth to either side of the curve across normal.
    static void AddCurveVertices(std::vector<engine::Vec3>& vertices, const Brisko::QuadraticBSpline3& curve,
                                 const engine::Vec3& normal, float t0, float t1, float halfLineWidth, int pointCount,
                                 int div);

    // Editor-set fields.
    int lineDivision = 32;
    engine::Ref<engine::Camera> myCamera;
    engine::Ref<engine::MeshFilter> meshFilter;
    /// Draws the outline with its material; the component does not touch it.
    engine::Ref<engine::MeshRenderer> meshRenderer;

private:
    /// Throws std::invalid_argument naming who unless div is at least 1.
    static void CheckDivision(int div, const char* who);
    /// The camera the mask was read through; throws while there is no mask.
    const engine::Camera& MaskCamera() const;

    std::int64_t frameCount_ = 0;
    bool renderCalled_ = false;
    std::optional<Mask> mask_;
    int maskWidth_ = 0;
    int maskHeight_ = 0;
};
