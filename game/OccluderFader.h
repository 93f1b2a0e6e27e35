#pragma once

#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

/// Fades what stands between the camera and the rider: every segment from the camera to a target
/// point that crosses a triangle of a level renderer fades that renderer for as long as it does.
/// Renderers larger than a piece (the road's slabs and walls, the ground) are cut into pieces of
/// about 16 × 3 × 16 units drawn in their place, so only the stretch in the way fades. The level must
/// stand still while it is attached: triangles are kept in world space. Owned by the driver.
class OccluderFader {
public:
    /// Opacity of a renderer in the way.
    static constexpr float kFadedAlpha = 0.3f;
    /// Opacity change per second, both ways.
    static constexpr float kFadeSpeed = 12.0f;

    /// Takes the active renderers of level, leaving out the moving parts (the rider and the items),
    /// and cuts the large ones into pieces (their own renderers disabled, their colliders kept).
    void Attach(engine::GameObject& level);
    /// Eases each renderer towards kFadedAlpha while a segment from eye to a target crosses it,
    /// towards 1 otherwise. No targets: everything returns to opaque.
    void Update(const engine::Vec3& eye, std::span<const engine::Vec3> targets, float deltaTime);
    /// The renderers drawn now with a fade below 1.
    std::vector<engine::MeshRenderer*> Faded() const;

private:
    struct Occluder {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::Vec3 min{}, max{};
        /// World-space corners, three per triangle.
        std::vector<engine::Vec3> corners;
        /// The renderer's fade as this fader last set it.
        float fade = 1.0f;
    };
    void Add(engine::MeshRenderer& renderer);
    /// Draws renderer's mesh as pieces, children of its object, and disables renderer.
    void Cut(engine::MeshRenderer& renderer);
    static bool Crosses(const Occluder& occluder, const engine::Vec3& from, const engine::Vec3& to);

    std::vector<Occluder> occluders_;
};
