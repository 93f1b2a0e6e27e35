/*
 * Runs the filling stage, where a dragged crayon leaves a coloured line on a canvas, except where
 * the mask covers it. ManualStart must come first, since it supplies the colours and the camera.
 * CoShow then places the canvas, renders the mask, takes over the ridden crayon and sets
 * fillReady_, which opens the pointer handlers. These project the touch onto the canvas, wear the
 * crayon down and add points to the line; CoShow ends once the crayon's length reaches 0.
 */
#include "game/FillingGame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/MaskRenderer.h"
#include "drawing/PathRenderer.h"
#include "game/CrayonModel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quat.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEventData.h"

void FillingGame::Describe(engine::Describer<FillingGame>& d) {
    d.Field("consumeSpeed", &FillingGame::consumeSpeed)
        .Field("crayonModel", &FillingGame::crayonModel)
        .Field("visibleRoot", &FillingGame::visibleRoot)
        .Field("canvasTransform", &FillingGame::canvasTransform)
        .Field("canvasBelowRoute", &FillingGame::canvasBelowRoute)
        .Field("line", &FillingGame::line)
        .Field("maskRenderer", &FillingGame::maskRenderer);
}

void FillingGame::ManualStart(const CrayonColorDefinition& colorDefinition, engine::Camera& mainCamera) {
    colorDefinition_ = colorDefinition;
    // Kept as a pointer, so the camera must outlive the pointer handling here.
    mainCamera_ = &mainCamera;
    crayonModel->ManualStart(colorDefinition_);
    line->ManualStart();
    Hide();
}

void FillingGame::ManualUpdate(float deltaTime) {
    line->ManualUpdate(deltaTime);
    crayonModel->ManualUpdate(deltaTime);
}

engine::Co FillingGame::CoShow(std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> routeCurves,
                               CrayonModel& riddenCrayon) {
    // Taken before the first wait: the rider, and its crayon with it, may be destroyed while the mask
    // renders.
    const engine::Ref<CrayonModel> ridden(&riddenCrayon);
    line->Clear();
    // Touches are ignored until the take-over below is done; if the ridden crayon disappears
    // first, they stay ignored.
    fillReady_ = false;
    visibleRoot->SetActive(true);
    PlaceCanvasUnder(routeCurves);
    maskRenderer->Render(routeCurves);
    while (!maskRenderer->RenderingComplete()) co_await engine::NextFrame();
    if (!ridden) co_return;

    engine::Transform& riddenTransform = ridden->GetTransform();
    engine::Transform& filling = crayonModel->GetTransform();
    const engine::Quat startRotation = riddenTransform.Rotation();
    const engine::Vec3 startScale = riddenTransform.LocalScale();
    // The goals are read before Reset, which overwrites this crayon's rotation and scale with the
    // ridden one's.
    const engine::Quat goalRotation = filling.Rotation();
    const engine::Vec3 goalScale = filling.LocalScale();
    crayonModel->Reset(*ridden);

    float t = 0.0f;
    const float duration = 0.5f;
    do {
        t += engine::Engine::Current().GetTime().deltaTime;
        const float x = 1.0f - t / duration;
        // Fast start, slow end: t 0.25 gives x 0.5 and s 0.75. The last step can overshoot, t 0.6
        // giving s 0.96, so the exact goal is set after the loop.
        const float s = 1.0f - x * x;
        filling.SetRotation(engine::Quat::Slerp(startRotation, goalRotation, s));
        filling.SetLocalScale(engine::Vec3::Lerp(startScale, goalScale, s));
        co_await engine::NextFrame();
    } while (t < duration);

    filling.SetRotation(goalRotation);
    filling.SetLocalScale(goalScale);
    if (ridden) ridden->GetGameObject().SetActive(false);
    fillReady_ = true;
    while (crayonModel->Length() > 0.0f) co_await engine::NextFrame();
}

void FillingGame::Hide() { visibleRoot->SetActive(false); }

float FillingGame::CrayonLeft() const { return crayonModel->Length(); }

float FillingGame::CanvasHeight() const { return canvasTransform->GetTransform().Position().y; }

void FillingGame::PlaceCanvasUnder(std::span<const std::shared_ptr<Brisko::QuadraticBSpline3>> routeCurves) {
    if (canvasBelowRoute <= 0.0f || routeCurves.empty()) return;
    // Quarter steps find a segment's low point closely enough; the margin covers the rest.
    float lowest = std::numeric_limits<float>::max();
    for (const auto& curve : routeCurves) {
        for (float t = -0.5f; t <= 0.5f; t += 0.25f) lowest = std::min(lowest, curve->Evaluate(t).y);
    }
    engine::Transform& root = visibleRoot->GetTransform();
    // Measured from the current height, so repeated calls do not add up. With lowest 2,
    // canvasBelowRoute 0.5 and the canvas at 4, the shift is -2.5 and the canvas, moving with
    // visibleRoot, ends at 1.5.
    const float shift = lowest - canvasBelowRoute - CanvasHeight();
    root.SetPosition(root.Position() + engine::Vec3{0, shift, 0});
}

std::optional<engine::Vec3> FillingGame::GetWorldPointOnCanvas(const engine::Vec2& screenPosition) const {
    const engine::Ray ray = mainCamera_->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
    const float height = CanvasHeight();
    // Ray steps to the canvas height: from y 10 down to 2 with direction y -0.5 gives 16.
    const float along = (height - ray.origin.y) / ray.direction.y;
    // Behind the camera, or never (a ray along the plane), is no point under the finger.
    if (!std::isfinite(along) || along < 0.0f) return std::nullopt;
    return ray.origin + ray.direction * along;
}

std::optional<engine::Vec3> FillingGame::MoveCrayonToPointer(const engine::PointerEventData& eventData) {
    if (!fillReady_ || crayonModel->Length() <= 0.0f) return std::nullopt;
    const std::optional<engine::Vec3> p = GetWorldPointOnCanvas(eventData.position);
    if (p) crayonModel->GetTransform().SetPosition(*p);
    return p;
}

void FillingGame::OnPointerDown(const engine::PointerEventData& eventData) {
    const std::optional<engine::Vec3> touch = MoveCrayonToPointer(eventData);
    if (!touch || line->PointCount() == 0) return;
    const engine::Vec3 p = *touch;
    const engine::Vec3 q = line->LastPoint();
    // Bridges the gap from the previous stroke with transparent points: from x 0 to x 1 they lie
    // at 0.1 and 0.9. The second also becomes LastPoint, so the next drag wears the crayon from
    // there and not for the whole jump.
    const engine::Vec3 dir = (p - q).Normalized();
    const engine::Rgba8 transparent{0, 0, 0, 0};
    line->Add(q + dir * 0.1f, transparent);
    line->Add(p - dir * 0.1f, transparent);
}

void FillingGame::OnDrag(const engine::PointerEventData& eventData) {
    const std::optional<engine::Vec3> touch = MoveCrayonToPointer(eventData);
    if (!touch) return;
    const engine::Vec3 p = *touch;
    // Read before Shorten, which may drop the tip that draws this point.
    engine::ColorF color = crayonModel->TipColor();
    // Over the mask the crayon does not wear, but a transparent point is still added, so later
    // wear is measured from here.
    if (maskRenderer->IsMasked(p)) {
        color = {0, 0, 0, 0};
    } else if (line->PointCount() > 0) {
        // Moving 3 units at consumeSpeed 0.2 costs 0.6 of length; the very first point costs
        // nothing.
        crayonModel->Shorten((line->LastPoint() - p).Length() * consumeSpeed);
    }
    line->Add(p, engine::Rgba8::FromColor(color));
}
