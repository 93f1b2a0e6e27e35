#include "road/RoadPoint.h"

#include "platform/core/Transform.h"

void RoadPoint::Describe(engine::Describer<RoadPoint>& d) { d.Field("isEnd", &RoadPoint::isEnd).Field("width", &RoadPoint::width); }

engine::Vec3 RoadPoint::Position() const { return GetTransform().Position(); }

void RoadPoint::SetCurves(std::shared_ptr<Brisko::QuadraticBSpline3> position, std::shared_ptr<Brisko::QuadraticBSpline> width) {
    positionCurve = std::move(position);
    widthCurve = std::move(width);
}
