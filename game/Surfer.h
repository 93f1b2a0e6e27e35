#pragma once

#include <vector>

#include "game/Tracking3PointAnimaion.h"
#include "platform/core/Describer.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "toolkit/ManualUpdatableBehaviour.h"

namespace engine {
class Animator;
class Rigidbody;
class Transform;
}  // namespace engine

/// The animated figure standing on the rider's crayon. Posed by its animation while the run lasts
/// (kinematic bodies, no collisions), it follows the crayon's top and leans against the crayon's
/// roll; it climbs onto each new segment; when the rider dies it becomes a ragdoll thrown with the
/// crayon's momentum. Its parent frame is expected to be the world frame (its local position is
/// set from world points). Through a run the rider drives it (Me::StartFigure, UpdateFigure, the
/// climb and the ragdoll); the driver starts it once and shows or hides its object.
class Surfer : public ManualUpdatableBehaviour {
public:
    static void Describe(engine::Describer<Surfer>& d);

    /// Collects the ragdoll's bodies (the figure's tree, active objects only); no climb.
    void ManualStart() override;
    /// Posed again, whole, at position (world), upright: every body kinematic without collisions,
    /// and the animation applied at once so no part is left where a ragdoll dropped it.
    void OnLevelStart(const engine::Vec3& position);
    using ManualUpdatableBehaviour::ManualUpdate;
    /// While posed: the climb places the figure while it plays, else the figure stands on position
    /// (world); it faces meLocalRotation and leans against 75 % of crayonLocalRotation. Nothing
    /// while a ragdoll.
    void ManualUpdate(float deltaTime, const engine::Vec3& position, const engine::Quat& meLocalRotation,
                      const engine::Quat& crayonLocalRotation);
    /// Starts the climb onto endPoint through midPoint, both in trackingTransform's frame.
    void PlayGetAnimation(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
                          engine::Transform& trackingTransform);
    /// A ragdoll: animation off, every body dynamic with collisions, each given the same velocity
    /// change, 90 % of crayonVelocity plus 3 units/s up.
    void OnDie(const engine::Vec3& crayonVelocity);
    /// Posed: the figure's world position. Ragdoll: the mass-weighted mean of its bodies' positions
    /// (the figure's position when it has none).
    engine::Vec3 GetMainPosition() const;

    bool IsKinematic() const { return isKinematic_; }

    // Editor-set fields.
    engine::Ref<engine::Animator> animator;

private:
    Tracking3PointAnimaion getAnimation_;
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies_;
    bool isKinematic_ = false;
};
