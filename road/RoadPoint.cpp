/*
 * Exposes the end flag and width to the describer, reads the position from the transform on call,
 * and replaces both shared curve pointers together.
 */
#include "road/RoadPoint.h"

#include "platform/core/Transform.h"

void RoadPoint::Describe(engine::Describer<RoadPoint>& d) {
    d.Field("isEnd", &RoadPoint::isEnd_).Field("width", &RoadPoint::width_);
}

engine::Vec3 RoadPoint::Position() const { return GetTransform().Position(); }

void RoadPoint::SetCurves(std::shared_ptr<Brisko::QuadraticBSpline3> position,
                          std::shared_ptr<Brisko::QuadraticBSpline> width) {
    positionCurve_ = std::move(position);
    widthCurve_ = std::move(width);
}
