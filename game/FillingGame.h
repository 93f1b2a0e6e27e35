#pragma once

#include <memory>
#include <optional>
#include <span>

#include "game/CrayonColorDefinition.h"
#include "platform/core/Co.h"
#include "platform/core/Describer.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "toolkit/ManualUpdatableBehaviour.h"
#include "toolkit/QuadraticBSpline3.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class CrayonModel;
class MaskRenderer;
class PathRenderer;

/// The finish: the crayon left over from the run takes over from the ridden one, and drags on the
/// drawing plane colour in the areas the route's outline encloses until the crayon is used up.
class FillingGame : public ManualUpdatableBehaviour,
                    public engine::IPointerDownHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
public:
    static void Describe(engine::Describer<FillingGame>& d);

    /// Once, at scene start: keeps the colour table and the game camera, starts the filling crayon
    /// and the stroke, then hides.
    using ManualUpdatableBehaviour::ManualStart;
    void ManualStart(const CrayonColorDefinition& colorDefinition, engine::Camera& mainCamera);
    void ManualUpdate(float deltaTime) override;
    /// The show: mask, the 0.5 s take-over from the ridden crayon, then drawing until the crayon is
    /// used up. `routeCurves` must outlive the sequence (the level's road keeps them). A ridden crayon
    /// destroyed before the take-over (with its rider) ends the show there: nothing to take over.
    engine::Co CoShow(std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> routeCurves,
                      CrayonModel& riddenCrayon);
    /// Deactivates what the finish shows; the stroke stays until the next show.
    void Hide();
    /// Drawing is accepted (after the take-over).
    bool FillReady() const { return fillReady_; }
    /// The filling crayon's length, in crayon units: the show ends once it is 0.
    float CrayonLeft() const;
    /// The picture mask of the show (read back once the show is past its first waits).
    const MaskRenderer& Mask() const { return *maskRenderer; }
    /// The stroke drawn so far.
    const PathRenderer& Stroke() const { return *line; }
    /// The drawing plane's world height.
    float CanvasHeight() const;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnBeginDrag(const engine::PointerEventData&) override {}
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData&) override {}

    // Editor-set fields.
    /// Crayon length used per world unit drawn inside the picture.
    float consumeSpeed = 0.0f;
    engine::Ref<CrayonModel> crayonModel;
    engine::Ref<engine::GameObject> visibleRoot;
    /// Its world height is the drawing plane's.
    engine::Ref<engine::GameObject> canvasTransform;
    /// When above 0, each show first moves what the finish shows up or down so that the canvas lies
    /// this far below the route's lowest point: every stretch of the road then stands on the paper,
    /// none hidden under it, whatever heights the level spans.
    float canvasBelowRoute = 0.0f;
    engine::Ref<PathRenderer> line;
    engine::Ref<MaskRenderer> maskRenderer;

private:
    /// Where the camera ray through a screen pixel meets the drawing plane; none when the ray runs
    /// along the plane or away from it (a touch above the horizon).
    std::optional<engine::Vec3> GetWorldPointOnCanvas(const engine::Vec2& screenPosition) const;
    /// While strokes are accepted (ready, crayon left): the pointer's point on the canvas, with the
    /// crayon moved there; none otherwise, or when the pointer is not over the canvas.
    std::optional<engine::Vec3> MoveCrayonToPointer(const engine::PointerEventData& eventData);
    void PlaceCanvasUnder(std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> routeCurves);

    CrayonColorDefinition colorDefinition_;
    bool fillReady_ = false;
    engine::Ref<engine::Camera> mainCamera_;
};
