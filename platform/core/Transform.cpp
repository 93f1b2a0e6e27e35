/*
 * Treats the local placement as the truth and derives world values lazily. Setters store local
 * values and mark the subtree stale; a world getter on a stale Transform runs UpdateWorld, which
 * reads the parent through the same getters and so refreshes stale ancestors first. World setters
 * convert into the parent's frame before storing. The hierarchy itself lives in GameObject.
 */
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject().Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetGameObject().SetParent(parent ? &parent->GetGameObject() : nullptr, worldPositionStays);
}

void Transform::MarkWorldStale() {
    // The version need not rise again either: no world value has been handed out since this
    // Transform went stale.
    if (worldStale_) return;
    worldStale_ = true;
    ++worldVersion_;
    GameObject& object = GetGameObject();
    object.GetEngine().NoteTransformChange();
    for (std::size_t i = 0; i < object.ChildCount(); ++i) object.Child(i).GetTransform().MarkWorldStale();
}

void Transform::UpdateWorld() const {
    // The same products as a walk to the root, so cached and uncached values agree to the bit.
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* p = Parent()) {
        // This first parent read recurses upward until it meets a fresh ancestor or the root.
        position_ = p->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_);
        localToWorld_ = p->LocalToWorldMatrix() * local;
        rotation_ = p->Rotation() * localRotation_;
        lossyScale_ = Vec3::Scale(p->LossyScale(), localScale_);
    } else {
        position_ = localPosition_;
        localToWorld_ = local;
        rotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldStale_ = false;
}

Vec3 Transform::Position() const {
    if (worldStale_) UpdateWorld();
    return position_;
}

Quat Transform::Rotation() const {
    if (worldStale_) UpdateWorld();
    return rotation_;
}

Vec3 Transform::LossyScale() const {
    if (worldStale_) UpdateWorld();
    return lossyScale_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = Parent();
    // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2, 0,
    // 0).
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
    MarkWorldStale();
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = Parent();
    // World is parent times local, so the parent's inverse goes on the left; normalising keeps
    // rounding errors from building up.
    localRotation_ = p ? (p->Rotation().Inverse() * world).Normalized() : world;
    MarkWorldStale();
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (worldStale_) UpdateWorld();
    return localToWorld_;
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 forward = target - Position();
    // A target within 1e-5 of the position gives no direction to face, so the rotation stays as it
    // is.
    if (forward.Normalized().SqrLength() == 0.0f) return;
    SetRotation(Quat::LookRotation(forward, worldUp));
}

}  // namespace engine
