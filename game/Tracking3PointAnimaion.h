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

    bool Started() const { return started_; }
    /// Started, not yet at the duration, and both objects still there.
    bool Playing() const;
    /// Started and either at or past the duration, or one of the objects is gone.
    bool Complete() const { return started_ && !Playing(); }

private:
    float time_ = 0.0f;
    float duration_ = 0.0f;
    engine::Vec3 beginPoint_{};
    engine::Vec3 midPoint_{};
    engine::Vec3 endPoint_{};
    engine::Ref<engine::Transform> trackingTransform_;
    engine::Ref<engine::Transform> targetTransform_;
    bool started_ = false;
};
