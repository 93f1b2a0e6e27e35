#pragma once

#include <memory>

#include "platform/core/Vec3.h"
#include "platform/physics/Collider.h"

namespace engine {

struct BoxColliderSettings {
    /// Edge lengths in the collider's own frame, before the Transform's scale.
    Vec3 size{1, 1, 1};
    /// Box centre in the collider's own frame.
    Vec3 center{};
    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> material{};
};

/// An oriented box. Resizing takes effect at once, also while it is in the world.
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(BoxColliderSettings settings = {});

    static void Describe(Describer<BoxCollider>& d);

    Vec3 Size() const { return size_; }
    /// Negative lengths count as their magnitude; non-finite sizes are logged as errors and ignored.
    void SetSize(const Vec3& size);
    Vec3 Center() const { return center_; }
    void SetCenter(const Vec3& center);

private:
    std::unique_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const Vec3& scale) override;
    bool RefitShape(btCollisionShape& shape, const Vec3& scale) const override;
    bool IsConvex() const override { return true; }
    Vec3 ShapeCenter() const override { return center_; }

    Vec3 size_;
    Vec3 center_;
};

}  // namespace engine
