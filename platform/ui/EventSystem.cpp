/*
 * Turns the pointer samples of a frame into calls on handler components. ProcessEvents feeds the
 * script into the shared PointerInput, takes the frame's samples and runs ProcessPointer on each,
 * which updates the pointer's entry in pointers_, raycasts, and sends down, drag, up, click and
 * end-drag as they apply. An entry lives from press to release and carries the objects chosen at
 * the press, so later events don't depend on what is hit then, except for the click.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace engine {

namespace {

// Destruction is requested first and carried out later, so a component can still be present and
// yet must get nothing.
bool Receives(const Component& c) { return c.IsActiveAndEnabled() && !c.IsDestroyRequested(); }

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.Components())
        if (dynamic_cast<Handler*>(c.get()) && Receives(*c)) return true;
    return false;
}

/// The object itself or its nearest ancestor with a handler of any of the given kinds.
template <class... Handlers>
GameObject* NearestHandler(GameObject* start) {
    for (GameObject* o = start; o; o = o->Parent())
        if ((HasHandler<Handlers>(*o) || ...)) return o;
    return nullptr;
}

template <class Handler>
void Send(Engine& engine, GameObject* target, const PointerEventData& data,
          void (Handler::*method)(const PointerEventData&), const char* what) {
    if (!target) return;
    // Refs rather than pointers, because a handler called earlier in the loop may destroy a later
    // one.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->Components())
        if (dynamic_cast<Handler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !Receives(*c)) continue;
        engine.Guarded(what, &c->GetGameObject(), [&] { (dynamic_cast<Handler*>(c)->*method)(data); });
    }
}

// NaN compares false with everything, which would break the strict ordering that stable_sort
// requires, so it counts as farthest.
float DistanceKey(float distance) { return std::isnan(distance) ? std::numeric_limits<float>::infinity() : distance; }

bool RanksBefore(const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (DistanceKey(a.distance) != DistanceKey(b.distance)) return DistanceKey(a.distance) < DistanceKey(b.distance);
    return a.index < b.index;
}

}  // namespace

void EventSystem::ProcessEvents() {
    if (script_) script_->Feed(input_, engine_.GetTime().frameCount);
    for (const PointerInput::Sample& sample : input_.TakeFrame()) ProcessPointer(sample);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& resultsOut) {
    resultsOut.clear();
    // A copy: a raycaster's action may enable or disable raycasters.
    const std::vector<Ref<BaseRaycaster>> raycasters = raycasters_;
    for (const Ref<BaseRaycaster>& ref : raycasters) {
        BaseRaycaster* raycaster = ref.Get();
        if (!raycaster || !Receives(*raycaster)) continue;
        engine_.Guarded("Raycast", &raycaster->GetGameObject(), [&] { raycaster->Raycast(eventData, resultsOut); });
    }
    // A hit on no object (or one being destroyed) can receive nothing.
    std::erase_if(resultsOut,
                  [](const RaycastResult& r) { return !r.IsValid() || r.gameObject->IsDestroyRequested(); });
    std::stable_sort(resultsOut.begin(), resultsOut.end(), RanksBefore);
}

void EventSystem::AddRaycaster(BaseRaycaster& raycaster) {
    // Drops raycasters that no longer exist; adding one that is already listed changes nothing.
    std::erase_if(raycasters_, [](const Ref<BaseRaycaster>& r) { return !r; });
    if (std::find(raycasters_.begin(), raycasters_.end(), &raycaster) == raycasters_.end())
        raycasters_.emplace_back(&raycaster);
}

void EventSystem::RemoveRaycaster(BaseRaycaster& raycaster) {
    std::erase_if(raycasters_, [&](const Ref<BaseRaycaster>& r) { return !r || r == &raycaster; });
}

void EventSystem::ProcessPointer(const PointerInput::Sample& sample) {
    const bool released = !sample.down;
    // An id without an entry is a new press. The entry is erased at the release, so the same id
    // starts over with fresh data.
    auto [entry, isPress] = pointers_.try_emplace(sample.pointerId);
    QUILLO_ASSERT(!(isPress && released), "PointerInput reported the release of a pointer it never reported down");
    PointerEventData& data = entry->second;
    if (isPress) {
        data.pointerId = sample.pointerId;
        data.position = data.pressPosition = sample.position;
        data.eligibleForClick = true;
    } else {
        // Needs the old position, so it comes before the assignment below. A press frame leaves
        // delta at zero.
        data.delta = sample.position - data.position;
        data.position = sample.position;
    }
    // Kept aside because the flag is cleared before raycasters and handlers see the data, while
    // the click below still depends on it.
    const bool wasEligible = data.eligibleForClick;
    if (released) data.eligibleForClick = false;

    RaycastAll(data, results_);
    data.pointerCurrentRaycast = results_.empty() ? RaycastResult{} : results_.front();
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();

    if (isPress) {
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.pointerPress = over;
        // Chosen once, so a drag stays with this object even when the pointer leaves it.
        data.pointerDrag = NearestHandler<IBeginDragHandler, IDragHandler, IEndDragHandler>(over);
        Send(engine_, NearestHandler<IPointerDownHandler>(over), data, &IPointerDownHandler::OnPointerDown,
             "OnPointerDown");
        return;
    }

    if (data.delta != Vec2{} && data.pointerDrag) {
        // After a press at (100, 100), a move to (106, 108) is exactly 10 pixels and begins a
        // drag, with OnDrag following in the same frame. A release frame never begins one, so a
        // jump that arrives with the release can still click.
        if (!data.dragging && !released && (data.position - data.pressPosition).Length() >= kDragThreshold) {
            data.dragging = true;
            data.eligibleForClick = false;
            Send(engine_, data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
        }
        // A release that also moved gets a last OnDrag here, before up and end-drag.
        if (data.dragging) Send(engine_, data.pointerDrag.Get(), data, &IDragHandler::OnDrag, "OnDrag");
    }

    if (!released) return;
    GameObject* pressObject = data.pointerPress.Get();
    Send(engine_, NearestHandler<IPointerUpHandler>(pressObject), data, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
    if (wasEligible) {
        // Press and release may hit different children of one clickable object, since both lead up
        // to the same handler.
        GameObject* clickTarget = NearestHandler<IPointerClickHandler>(pressObject);
        if (clickTarget && clickTarget == NearestHandler<IPointerClickHandler>(over))
            Send(engine_, clickTarget, data, &IPointerClickHandler::OnPointerClick, "OnPointerClick");
    }
    if (data.dragging) Send(engine_, data.pointerDrag.Get(), data, &IEndDragHandler::OnEndDrag, "OnEndDrag");
    pointers_.erase(sample.pointerId);
}

}  // namespace engine
