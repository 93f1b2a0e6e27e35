/*
 * Gives UI tests a running engine, short helpers that build canvases and images, and a script that
 * records pointer events. A test presses or releases pointers on the event system's input, and
 * Step then lets the engine process them. Recorders made through AddRecorder append to one journal
 * in the fixture, so the order of events across objects can be compared as a list of strings.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Script.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {

/// Writes "tag.Event" into a shared journal for every pointer event it gets.
class EventRecorder : public Script,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    // Borrowed, and needed before the first event because Note writes through it; AddRecorder
    // points it at the fixture's journal.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    // A copy of the latest event's data, whichever kind it was; earlier data is overwritten.
    PointerEventData last;

    void OnPointerDown(const PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(const PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Note("EndDrag", e); }

private:
    // With tag "top", a press is written as "top.Down".
    void Note(const char* what, const PointerEventData& e) {
        last = e;
        journal->push_back(tag + "." + what);
    }
};

/// An engine with its event system, stepped by hand at 60 frames a second on the default
/// 1080 x 1920 screen; pointers are pressed, moved and released between steps.
class UiFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // The screen size is static state, so a test that changes it would otherwise affect the tests
    // run after it in the same process.
    ~UiFixture() override { Screen::SetSize(1080, 1920); }

    PointerInput& Input() { return engine_.Module<EventSystem>().Input(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.Step(kDt);
    }
    // Press and release fall into separate frames, so a tap advances the engine by two steps, 2/60
    // of a second.
    void Tap(Vec2 position, int pointerId = 0) {
        Input().Press(pointerId, position);
        Step();
        Input().Release(pointerId, position);
        Step();
    }

    GameObject* AddCanvas(const std::string& name, int sortingOrder, GameObject* parent = nullptr) {
        GameObject* go = engine_.CreateGameObject(name, parent);
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return go;
    }
    /// An image stretched over the part of its parent rect between the anchors.
    Image* AddImage(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax) {
        GameObject* go = engine_.CreateGameObject(name, parent);
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        // With no size delta the rect is exactly the span between the anchors: (0, 0.5) to (1, 1)
        // on a full-screen canvas covers y 960 to 1920.
        rect->SetSizeDelta({0, 0});
        return go->AddComponent<Image>();
    }
    EventRecorder* AddRecorder(GameObject* go, const std::string& tag) {
        auto* r = go->AddComponent<EventRecorder>();
        r->journal = &journal_;
        r->tag = tag;
        return r;
    }
    // Empties the journal while returning it, so the next call holds just the events recorded
    // since this one.
    std::vector<std::string> TakeJournal() { return std::exchange(journal_, {}); }

    Engine engine_;
    std::vector<std::string> journal_;
};

}  // namespace engine::test
