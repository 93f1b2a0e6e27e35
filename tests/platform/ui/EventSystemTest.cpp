#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "tests/platform/ui/UiFixture.h"

namespace engine::test {
namespace {

using Journal = std::vector<std::string>;

class EventSystemTest : public UiFixture {
protected:
    EventSystemTest() {
        canvas_ = AddCanvas("Canvas", 0);
        button_ = AddImage("Button", canvas_, {0.25f, 0.25f}, {0.75f, 0.75f});  // (270, 480)..(810, 1440)
        recorder_ = AddRecorder(&button_->GetGameObject(), "button");
    }

    GameObject* canvas_;
    Image* button_;
    EventRecorder* recorder_;
};

TEST_F(EventSystemTest, PressAndReleaseOnAnImageIsDownUpClick) {
    Input().Press(0, {500, 900});
    Step();
    EXPECT_EQ(TakeJournal(), Journal{"button.Down"});
    EXPECT_TRUE(recorder_->last.eligibleForClick);
    EXPECT_EQ(recorder_->last.position, (Vec2{500, 900}));
    Step(5);  // held still: nothing new
    EXPECT_TRUE(TakeJournal().empty());
    Input().Release(0, {505, 905});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Up", "button.Click"}));
    EXPECT_EQ(recorder_->last.position, (Vec2{505, 905}));
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedImageIsUpWithoutClick) {
    Input().Press(0, {500, 900});
    Step();
    Input().Move(0, {500, 1700});
    Input().Release(0, {500, 1700});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up"}));
    // Nothing under the pointer at all: no events.
    Tap({100, 100});
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(EventSystemTest, DragBeginsOnlyOnceThePointerIsTheThresholdFromItsPress) {
    Input().Press(0, {500, 900});
    Step();
    Input().Move(0, {509, 900});
    Step();
    Input().Move(0, {506, 906});  // 8.5 px from the press
    Step();
    EXPECT_EQ(TakeJournal(), Journal{"button.Down"});
    EXPECT_FALSE(recorder_->last.dragging);

    Input().Move(0, {506, 908});  // exactly 10 px
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.BeginDrag", "button.Drag"}));
    EXPECT_TRUE(recorder_->last.dragging);
    EXPECT_FALSE(recorder_->last.eligibleForClick);
    EXPECT_EQ(recorder_->last.delta, (Vec2{0, 2}));

    Step();                       // no movement, no drag event
    Input().Move(0, {300, 300});  // off the image: the drag stays with it
    Step();
    EXPECT_EQ(TakeJournal(), Journal{"button.Drag"});

    Input().Move(0, {500, 900});
    Input().Release(0, {500, 900});  // back over the button, but a drag is no click
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Drag", "button.Up", "button.EndDrag"}));
}

TEST_F(EventSystemTest, TheHitRankedFirstGetsTheEvents) {
    // Created first but sorted higher: canvas order beats raycaster order.
    GameObject* top = AddCanvas("Top", 5);
    AddRecorder(&AddImage("Cover", top, {0, 0}, {1, 0.5f})->GetGameObject(), "top");
    // Within a canvas the image drawn later lies on top.
    AddRecorder(&AddImage("Overlay", canvas_, {0.25f, 0.25f}, {0.5f, 0.75f})->GetGameObject(), "overlay");

    Tap({500, 900});  // under all three
    EXPECT_EQ(TakeJournal(), (Journal{"top.Down", "top.Up", "top.Click"}));
    Tap({500, 1000});  // above the cover, on the overlay and the button
    EXPECT_EQ(TakeJournal(), (Journal{"overlay.Down", "overlay.Up", "overlay.Click"}));
    Tap({600, 1000});  // only the button
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up", "button.Click"}));

    top->GetComponent<Canvas>()->SetEnabled(false);
    button_->SetRaycastTarget(false);
    Tap({500, 900});
    EXPECT_EQ(TakeJournal(), (Journal{"overlay.Down", "overlay.Up", "overlay.Click"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestActiveHandler) {
    Image* icon = AddImage("Icon", &button_->GetGameObject(), {0, 0}, {1, 1});
    GameObject* label = engine_.CreateGameObject("Label", &icon->GetGameObject());
    Image* text = label->AddComponent<Image>();  // no RectTransform: fills the icon
    (void)text;
    Tap({500, 900});
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up", "button.Click"}));

    // A disabled handler is passed over; an enabled one on a nearer object takes the events.
    EventRecorder* iconRecorder = AddRecorder(&icon->GetGameObject(), "icon");
    iconRecorder->SetEnabled(false);
    Tap({500, 900});
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up", "button.Click"}));
    iconRecorder->SetEnabled(true);
    Tap({500, 900});
    EXPECT_EQ(TakeJournal(), (Journal{"icon.Down", "icon.Up", "icon.Click"}));
}

// Handles only the press.
class DownOnly : public Script, public IPointerDownHandler {
public:
    std::vector<std::string>* journal = nullptr;
    void OnPointerDown(const PointerEventData&) override { journal->push_back("child.Down"); }
};

TEST_F(EventSystemTest, EachEventBubblesOnItsOwnToEveryHandlerOnTheTarget) {
    AddRecorder(&button_->GetGameObject(), "second");
    Image* child = AddImage("Child", &button_->GetGameObject(), {0, 0}, {1, 1});
    child->GetGameObject().AddComponent<DownOnly>()->journal = &journal_;

    Input().Press(0, {500, 900});
    Step();
    Input().Move(0, {600, 900});
    Step();
    Input().Release(0, {600, 900});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"child.Down", "button.BeginDrag", "second.BeginDrag", "button.Drag",
                                      "second.Drag", "button.Up", "second.Up", "button.EndDrag", "second.EndDrag"}));
}

// On press: throws, or turns the other handlers off and destroys its object.
class Meddler : public Script, public IPointerDownHandler {
public:
    bool throws = false;
    std::vector<Behaviour*> toDisable;
    void OnPointerDown(const PointerEventData&) override {
        if (throws) throw std::runtime_error("boom");
        for (Behaviour* b : toDisable) b->SetEnabled(false);
        engine::Destroy(&GetGameObject());
    }
};

TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    button_->GetGameObject().AddComponent<Meddler>()->throws = true;
    AddRecorder(&button_->GetGameObject(), "after");
    LogCapture log;
    Input().Press(0, {500, 900});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "after.Down"}));
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"Exception in OnPointerDown on 'Button': boom"});
}

TEST_F(EventSystemTest, TreeChangesByAHandlerTakeEffectFromTheNextEvent) {
    auto* meddler = button_->GetGameObject().AddComponent<Meddler>();
    EventRecorder* after = AddRecorder(&button_->GetGameObject(), "after");
    meddler->toDisable = {after};
    Input().Press(0, {500, 900});
    Step();  // the button is destroyed at the end of this frame
    EXPECT_EQ(TakeJournal(), Journal{"button.Down"});
    Input().Release(0, {500, 900});
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    // The canvas takes presses again at once.
    AddRecorder(canvas_, "canvas");
    AddImage("Again", canvas_, {0, 0}, {1, 1});
    Tap({500, 900});
    EXPECT_EQ(TakeJournal(), (Journal{"canvas.Down", "canvas.Up", "canvas.Click"}));
}

TEST_F(EventSystemTest, AQuickTapIsSeenPressedForOneFrame) {
    // Press and release in one frame: down now, up and click next frame.
    Input().Press(0, {500, 900});
    Input().Release(0, {500, 900});
    Step();
    EXPECT_EQ(TakeJournal(), Journal{"button.Down"});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Up", "button.Click"}));

    // Release and new press of a held pointer in one frame: the new press waits a frame.
    Input().Press(0, {500, 900});
    Step();
    Input().Release(0, {500, 900});
    Input().Press(0, {600, 1000});
    Input().Move(0, {700, 1100});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up", "button.Click"}));
    Step();
    EXPECT_EQ(TakeJournal(), Journal{"button.Down"});
    EXPECT_EQ(recorder_->last.pressPosition, (Vec2{600, 1000}));
    Step();  // the move queued behind the press
    EXPECT_EQ(TakeJournal(), (Journal{"button.BeginDrag", "button.Drag"}));
}

TEST_F(EventSystemTest, PointersAreProcessedEachOnItsOwnAndUpPointersDoNotHover) {
    AddRecorder(canvas_, "canvas");
    AddImage("Backdrop", canvas_, {0, 0}, {1, 1});
    // The backdrop was added after the button and would cover it: move the button to the end.
    button_->GetGameObject().SetParent(nullptr);
    button_->GetGameObject().SetParent(canvas_);

    Input().Move(3, {500, 900});  // up: ignored
    Input().Release(3, {500, 900});
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    Input().Press(2, {100, 100});
    Input().Press(1, {500, 900});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "canvas.Down"}));  // id order
    Input().Release(2, {100, 100});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"canvas.Up", "canvas.Click"}));
    Input().Release(1, {500, 900});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Up", "button.Click"}));
}

TEST_F(EventSystemTest, APauseLetsGoOfEveryPointerHeldOrPressedBeforeIt) {
    Input().Press(0, {500, 900});
    Step();
    Input().Move(0, {600, 900});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.BeginDrag", "button.Drag"}));
    Input().Press(1, {500, 1000});  // arrived, not yet seen by a frame

    engine_.SetPaused(true);
    Step(3);
    EXPECT_TRUE(TakeJournal().empty());
    engine_.SetPaused(false);
    Step();
    // The held pointer comes up where it was; the late press is still seen for its frame.
    EXPECT_EQ(TakeJournal(), (Journal{"button.Up", "button.EndDrag", "button.Down"}));
    EXPECT_EQ(recorder_->last.position, (Vec2{500, 1000}));
    Input().Move(0, {700, 900});  // the source still holds it: an up pointer, ignored
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"button.Up", "button.Click"}));
    Tap({500, 900});
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up", "button.Click"}));
}

TEST_F(EventSystemTest, AScriptPlaysItsStepsOnTheirFrames) {
    const std::int64_t now = engine_.GetTime().frameCount;
    ScriptedPointerInput script;
    script.Press(now + 2, 0, {500, 900}).Move(now + 3, 0, {500, 950}).Release(now + 4, 0, {500, 950});
    engine_.Module<EventSystem>().SetScript(std::move(script));
    std::vector<Journal> perFrame;
    for (int i = 0; i < 5; ++i) {
        Step();
        perFrame.push_back(TakeJournal());
    }
    EXPECT_EQ(perFrame,
              (std::vector<Journal>{
                  {}, {"button.Down"}, {"button.BeginDrag", "button.Drag"}, {"button.Up", "button.EndDrag"}, {}}));
}

}  // namespace
}  // namespace engine::test
