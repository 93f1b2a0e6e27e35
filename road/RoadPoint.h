#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Describer.h"
#include "platform/core/Vec3.h"
#include "toolkit/QuadraticBSpline.h"
#include "toolkit/QuadraticBSpline3.h"

/// One authored control point of a road, with the road's full width there. DynamicRoad::Generate
/// gives it the centre-line and width segments built around it.
class RoadPoint : public engine::Behaviour {
public:
    static void Describe(engine::Describer<RoadPoint>& d);

    /// The road's mesh stops here and starts again at the next point; the curves go on.
    bool IsEnd() const { return isEnd_; }
    /// Full width, edge to edge, in world units.
    float Width() const { return width_; }
    /// World position of the point's object, read now.
    engine::Vec3 Position() const;
    const std::shared_ptr<Brisko::QuadraticBSpline3>& PositionCurve() const { return positionCurve_; }
    const std::shared_ptr<Brisko::QuadraticBSpline>& WidthCurve() const { return widthCurve_; }

    void SetCurves(std::shared_ptr<Brisko::QuadraticBSpline3> position,
                   std::shared_ptr<Brisko::QuadraticBSpline> width);

private:
    bool isEnd_ = false;
    float width_ = 13.0f;
    std::shared_ptr<Brisko::QuadraticBSpline3> positionCurve_;
    std::shared_ptr<Brisko::QuadraticBSpline> widthCurve_;
};
