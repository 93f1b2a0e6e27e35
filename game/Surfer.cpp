#include "game/Surfer.h"

#include "platform/core/FieldReader.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

void Surfer::Describe(engine::Describer<Surfer>& d) { d.Field("animator", &Surfer::animator); }

void Surfer::ManualStart() {
    rigidbodies_.clear();
    for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>()) rigidbodies_.emplace_back(body);
    getAnimation_ = {};
}

void Surfer::OnLevelStart(const engine::Vec3& position) {
    isKinematic_ = true;
    for (const auto& ref : rigidbodies_) {
        if (engine::Rigidbody* body = ref.Get()) {
            body->SetIsKinematic(true);
            body->SetDetectCollisions(false);
        }
    }
    animator->SetEnabled(true);
    // The parts lie where the last ragdoll left them until the animation poses them again;
    // do it now rather than at the animator's next update, so no frame shows the pile.
    animator->Sample();
    GetTransform().SetLocalPosition(position);
    GetTransform().SetRotation(engine::Quat::Identity());
}

void Surfer::ManualUpdate(float deltaTime, const engine::Vec3& position, const engine::Quat& meLocalRotation,
                          const engine::Quat& crayonLocalRotation) {
    if (!isKinematic_) return;
    // A climb whose crayon is gone (the previous level's) is not playing any more: the figure
    // stands on the new crayon at once.
    if (getAnimation_.Playing())
        getAnimation_.Update(deltaTime);
    else
        GetTransform().SetLocalPosition(position);
    const engine::Quat lean = engine::Quat::Slerp(engine::Quat::Identity(), crayonLocalRotation, 0.75f);
    GetTransform().SetRotation(meLocalRotation * lean.Inverse());
}

void Surfer::PlayGetAnimation(float duration, const engine::Vec3& midPoint, const engine::Vec3& endPoint,
                              engine::Transform& trackingTransform) {
    getAnimation_.Play(duration, midPoint, endPoint, trackingTransform, GetTransform());
}

void Surfer::OnDie(const engine::Vec3& crayonVelocity) {
    const engine::Vec3 v = crayonVelocity * 0.9f;
    isKinematic_ = false;
    animator->SetEnabled(false);
    for (const auto& ref : rigidbodies_) {
        if (engine::Rigidbody* body = ref.Get()) {
            body->SetIsKinematic(false);
            body->SetDetectCollisions(true);
            body->AddForce({v.x, v.y + 3.0f, v.z}, engine::ForceMode::VelocityChange);
        }
    }
}

engine::Vec3 Surfer::GetMainPosition() const {
    if (isKinematic_) return GetTransform().Position();
    engine::Vec3 sum{};
    float mass = 0.0f;
    for (const auto& ref : rigidbodies_) {
        if (const engine::Rigidbody* body = ref.Get()) {
            sum += body->Position() * body->Mass();
            mass += body->Mass();
        }
    }
    return mass > 0.0f ? sum / mass : GetTransform().Position();
}
