#include "game/Tracking3PointAnimaion.h"

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"

void Tracking3PointAnimaion::Play(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
                                  engine::Transform& trackingTransform, engine::Transform& targetTransform) {
    time_ = 0.0f;
    started_ = true;
    duration_ = duration;
    beginPoint_ = trackingTransform.InverseTransformPoint(targetTransform.Position());
    midPoint_ = midPoint;
    endPoint_ = endPoint;
    trackingTransform_ = &trackingTransform;
    targetTransform_ = &targetTransform;
}

bool Tracking3PointAnimaion::Playing() const {
    return started_ && time_ < duration_ && trackingTransform_ && targetTransform_;
}

void Tracking3PointAnimaion::Update(float deltaTime) {
    if (!started_) return;
    time_ += deltaTime;
    engine::Transform* tracking = trackingTransform_.Get();
    engine::Transform* target = targetTransform_.Get();
    if (!tracking || !target) return;
    // Two eased legs: 4s(1 - s) into the middle point, at rest there at s = 0.5, then 4(s - 0.5)²
    // out to the end. A zero duration is at its end at once.
    const float s = duration_ > 0.0f ? engine::Mathf::Clamp01(time_ / duration_) : 1.0f;
    const float u = s - 0.5f;
    const float a = u * (u * 4.0f);
    const engine::Vec3 p =
        u < 0.0f ? engine::Vec3::Lerp(beginPoint_, midPoint_, 1.0f - a) : engine::Vec3::Lerp(midPoint_, endPoint_, a);
    target->SetPosition(tracking->TransformPoint(p));
}
