#pragma once

#include <span>

#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Brisko {

/// Eases a camera toward goals that its owner sets every frame: each step covers the fraction
/// deltaTime × stiffness of what remains. The viewing direction turns by its own stiffness and the
/// look distance eases separately, so the look-at point is never eased directly. A plain object,
/// owned by its creator.
///
/// The camera and the moved transform are held weakly. Once either is destroyed, `ManualUpdate`,
/// `Converge` and `FitByMove` do nothing; the goals can still be read and set.
class CameraController {
public:
    /// Starts at the camera object's pose: position and goal where it stands, look-at point one
    /// unit ahead, up vector its up, field-of-view goal its current field of view, stiffnesses 1.
    CameraController(engine::Camera& camera, engine::Transform& controlTransform);

    engine::Vec3 PositionGoal() const { return positionGoal_; }
    void SetPositionGoal(const engine::Vec3& value) { positionGoal_ = value; }
    /// The point to look at; keep it apart from the position goal.
    engine::Vec3 TargetGoal() const { return targetGoal_; }
    void SetTargetGoal(const engine::Vec3& value) { targetGoal_ = value; }
    /// Vertical, in degrees.
    float FieldOfViewGoal() const { return fieldOfViewGoal_; }
    void SetFieldOfViewGoal(float value) { fieldOfViewGoal_ = value; }
    /// Per second, for position, look distance, up vector and field of view. A product with the
    /// frame time above 1 overshoots; nothing clamps it.
    float Stiffness() const { return stiffness_; }
    void SetStiffness(float value) { stiffness_ = value; }
    /// Per second, for the turn of the viewing direction (this factor is clamped to 1).
    float RotationStiffness() const { return rotationStiffness_; }
    void SetRotationStiffness(float value) { rotationStiffness_ = value; }
    engine::Vec3 UpVectorGoal() const { return upVectorGoal_; }
    void SetUpVectorGoal(const engine::Vec3& value) { upVectorGoal_ = value; }

    /// The eased state. Only the direction from position to target reaches the transform; the
    /// distance between them is the look distance that eases toward the goals' distance.
    engine::Vec3 Position() const { return position_; }
    engine::Vec3 Target() const { return target_; }
    engine::Vec3 UpVector() const { return upVector_; }

    /// Sets the position and target goals so that every point fits the screen when seen along
    /// forward (any length but zero) with the camera's current field of view and aspect, keeping the
    /// given fractions of the screen height (top, bottom) and width (left, right) free. The camera
    /// backs off for whichever direction needs more room. One pass, no allocation; nothing but the
    /// two goals changes.
    /// Throws std::invalid_argument for an empty list, a zero forward, or a field of view and
    /// margins that leave no room to solve (a margin pair adding up to 1); the goals stay as they
    /// were.
    void FitByMove(const engine::Vec3& forward, float topMargin, float bottomMargin, float leftMargin,
                   float rightMargin, std::span<const engine::Vec3> points);
    /// Jumps to the goals, looking at the target goal with the world up (not the up vector).
    void Converge();
    /// One easing step of deltaTime seconds; places and turns the transform and sets the field of
    /// view.
    void ManualUpdate(float deltaTime) { UpdateInterpolation(deltaTime); }

private:
    void UpdateInterpolation(float deltaTime);

    engine::Vec3 positionGoal_;
    engine::Vec3 targetGoal_;
    float fieldOfViewGoal_ = 0.0f;
    float stiffness_ = 1.0f;
    float rotationStiffness_ = 1.0f;
    engine::Vec3 upVectorGoal_;
    engine::Ref<engine::Transform> controlTransform_;
    engine::Ref<engine::Camera> camera_;
    engine::Vec3 position_;
    engine::Vec3 target_;
    engine::Vec3 upVector_;
};

}  // namespace Brisko
