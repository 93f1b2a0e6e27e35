#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace engine {

/// Placement of a GameObject relative to its parent. World values are derived on the first read
/// after a change and kept until the next one: a change here or to an ancestor, or a move in the
/// tree, makes this Transform and everything below it stale. Main thread only (reads fill the cache).
class Transform final : public Component {
public:
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkWorldStale();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = q;
        MarkWorldStale();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkWorldStale();
    }
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
        localPosition_ = p;
        localRotation_ = q;
        MarkWorldStale();
    }

    Vec3 Position() const;
    Quat Rotation() const;
    /// Product of the scales up the tree (exact without rotation between non-uniform scales).
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& world, const Quat& rotation);

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    /// Local point to world.
    Vec3 TransformPoint(const Vec3& local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
    /// World point to local.
    Vec3 InverseTransformPoint(const Vec3& world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
    /// Local direction to world (rotation only).
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return Rotation().Inverse() * world; }
    /// Turns +z towards target, +y as close to worldUp as possible.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());

    Transform* Parent() const;
    /// See GameObject::SetParent.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    /// Differs from any value read before whenever the world placement may have changed since: a
    /// reader that keeps a copy of a world value compares versions instead of values.
    std::uint64_t WorldVersion() const { return worldVersion_; }

private:
    friend class GameObject;

    /// Stales this Transform and all below it; stops at one already stale, since everything below
    /// a stale Transform is stale too.
    void MarkWorldStale();
    void UpdateWorld() const;

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable Matrix4x4 localToWorld_;
    mutable Vec3 position_{};
    mutable Quat rotation_{};
    mutable Vec3 lossyScale_{1, 1, 1};
    mutable bool worldStale_ = true;
    std::uint64_t worldVersion_ = 1;
};

}  // namespace engine
