#include "game/Tracking3PointAnimaion.h"

#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"

void Tracking3PointAnimaion::Play(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
                                  engine::Transform& trackingTransform, engine::Transform& targetTransform) {
    time = 0.0f;
    started = true;
    this->duration = duration;
    beginPoint = trackingTransform.InverseTransformPoint(targetTransform.Position());
    this->midPoint = midPoint;
    this->endPoint = endPoint;
    this->trackingTransform = &trackingTransform;
    this->targetTransform = &targetTransform;
}

bool Tracking3PointAnimaion::Playing() const {
    return started && time < duration && trackingTransform && targetTransform;
}

void Tracking3PointAnimaion::Update(float deltaTime) {
    if (!started) return;
    time += deltaTime;
    engine::Transform* tracking = trackingTransform.Get();
    engine::Transform* target = targetTransform.Get();
    if (!tracking || !target) return;
    // Two eased legs: 4s(1 - s) into the middle point, at rest there at s = 0.5, then 4(s - 0.5)²
    // out to the end. A zero duration is at its end at once.
    const float s = duration > 0.0f ? engine::Mathf::Clamp01(time / duration) : 1.0f;
    const float u = s - 0.5f;
    const float a = u * (u * 4.0f);
    const engine::Vec3 p = u < 0.0f ? engine::Vec3::Lerp(beginPoint, midPoint, 1.0f - a)
                                    : engine::Vec3::Lerp(midPoint, endPoint, a);
    target->SetPosition(tracking->TransformPoint(p));
}
