#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

namespace engine {
class Transform;
}

/// Moves a target object from where it is, through a middle point, to an end point over a fixed
/// time, the points given in the frame of another, moving object (the tracking frame). The path is
/// re-evaluated through the tracking frame's current pose on every Update, so the target follows
/// it. A default value is idle. Held by value inside its owner.
///
/// Both objects are held weakly: once either is destroyed the flight counts as ended (Playing
/// false, Complete true) and Update no longer touches anything.
class Tracking3PointAnimaion {
public:
    /// Starts (or restarts) the flight from the target's current position, fixed in the tracking
    /// frame now. midPoint and endPoint are in the tracking frame. A duration of 0 or less is
    /// complete at once.
    void Play(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
              engine::Transform& trackingTransform, engine::Transform& targetTransform);
    /// Advances by deltaTime seconds and places the target; after the end it keeps the target on
    /// the end point, following the tracking frame. Does nothing before Play.
    void Update(float deltaTime);

    bool Started() const { return started; }
    /// Started, not yet at the duration, and both objects still there.
    bool Playing() const;
    /// Started and either at or past the duration, or one of the objects is gone.
    bool Complete() const { return started && !Playing(); }

private:
    float time = 0.0f;
    float duration = 0.0f;
    engine::Vec3 beginPoint{};
    engine::Vec3 midPoint{};
    engine::Vec3 endPoint{};
    engine::Ref<engine::Transform> trackingTransform;
    engine::Ref<engine::Transform> targetTransform;
    bool started = false;
};
