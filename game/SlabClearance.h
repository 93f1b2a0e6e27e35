#pragma once

#include "platform/core/Vec3.h"

/// Keeps the camera out of the road's slabs and walls: a camera placed inside one is moved back
/// along its line to the target until it stands just outside on the far side, where the fade of
/// whatever lies in the way shows the target. The caller moves only the camera's transform, never
/// the controller's goals or eased state, so the camera modes stay as they are.
class SlabClearance {
public:
    /// How far outside the face the camera is put: beyond its near plane.
    static constexpr float kMargin = 0.4f;

    /// camera itself when it is outside every road mesh collider, else the point kMargin beyond the
    /// face through which the line from target through camera leaves the slab.
    static engine::Vec3 Place(const engine::Vec3& camera, const engine::Vec3& target);
};
