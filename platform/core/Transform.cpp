#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetGameObject().SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? p->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? Vec3::Scale(p->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = Parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = Parent();
    localRotation_ = p ? (p->Rotation().Inverse() * world).Normalized() : world;
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = Parent();
    return p ? p->LocalToWorldMatrix() * local : local;
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 forward = target - Position();
    if (forward.Normalized().SqrLength() == 0.0f) return;
    SetRotation(Quat::LookRotation(forward, worldUp));
}

}  // namespace engine
