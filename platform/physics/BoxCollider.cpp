/*
 * Keeps a box's size and centre and turns the size into a Bullet shape. The setters refuse
 * non-finite values, store the rest and report ShapeChanged. BuildShape delegates to RefitShape,
 * so a new box and a resized one get the same dimensions. The centre is not baked into the shape
 * but given out through ShapeCenter.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Describer.h"
#include "platform/core/Log.h"
#include "platform/core/ValueRefusal.h"
#include "platform/physics/PhysicMaterialFieldReader.h"
#include "platform/physics/detail/PhysicsState.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMargin = 0.04f;

Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

BoxCollider::BoxCollider(BoxColliderSettings settings)
    : Collider(settings.isTrigger, std::move(settings.material)),
      size_(settings.size),
      center_(settings.center) {
    // One bad value resets both, so a finite centre is dropped along with a non-finite size.
    if (!IsFinite(size_) || !IsFinite(center_)) {
        Log::Error("BoxCollider: the size and centre must be finite; using a unit box at the origin");
        size_ = {1, 1, 1};
        center_ = {};
    }
}

void BoxCollider::Describe(Describer<BoxCollider>& d) {
    DescribeCollider(d);
    d.Setter("size", &BoxCollider::SetSize).Setter("center", &BoxCollider::SetCenter);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (!IsFinite(size)) {
        ValueRefusal::Refuse("BoxCollider::SetSize", *this, "the size is not finite");
        return;
    }
    size_ = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(const Vec3& center) {
    if (!IsFinite(center)) {
        ValueRefusal::Refuse("BoxCollider::SetCenter", *this, "the centre is not finite");
        return;
    }
    center_ = center;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(PhysicsWorld&, const Vec3& scale) {
    auto box = std::make_unique<BoxShape>();
    RefitShape(*box, scale);
    return box;
}

bool BoxCollider::RefitShape(btCollisionShape& shape, const Vec3& scale) const {
    // The cast is unchecked: the shape must be a box, such as one from BuildShape.
    auto& box = static_cast<btBoxShape&>(shape);
    // Size (2, 1, -4) at scale (1, 1, 0.5) gives half extents (1, 0.5, 1).
    const Vec3 half = Abs(Vec3::Scale(size_, scale)) * 0.5f;
    // Bullet keeps the margin inside the box; a box thinner than twice the margin would turn inside out.
    const float margin = std::min({kMargin, half.x, half.y, half.z});
    // setMargin adjusts the stored dimensions to the new margin, so it must run before they are
    // overwritten. They exclude the margin: a half extent of 0.5 with margin 0.04 is stored as
    // 0.46.
    box.setMargin(margin);
    box.setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
    return true;
}

}  // namespace engine
