/*
 * Checks a raycaster that adds no hits of its own but reads taps as digits on an unseen 3 x 3
 * grid, and runs an action when the latest digits spell the code. Tests set a code with
 * SetPassword and then enter digits, either as full taps through the event system with TapCode or
 * straight into the command with Raycast. One press and its release make one digit. The entered
 * digits roll on from tap to tap, so the expected counts build on what was tapped earlier in the
 * same test.
 */
#include "toolkit/HiddenCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "tests/platform/ui/SceneFieldContext.h"
#include "tests/platform/ui/UiFixture.h"
#include "toolkit/FullScreenInputHandler.h"
#include "toolkit/RegisterToolkitTypes.h"

namespace {

using engine::Vec2;

/// The centre of a keypad cell on the 1080 x 1920 screen: "1" bottom-left, "9" top-right.
Vec2 Cell(char digit) {
    // Takes '1' to '9' only. The remainder gives the column and the quotient the row from the
    // bottom: '6' has index 5, so column 2 and row 1, with its centre at (900, 960).
    const int index = digit - '1';
    return {(static_cast<float>(index % 3) + 0.5f) * 360.0f, (static_cast<float>(index / 3) + 0.5f) * 640.0f};
}

class HiddenCommandTest : public engine::test::UiFixture {
protected:
    HiddenCommandTest() {
        command_ = engine_.CreateGameObject("Hidden")->AddComponent<Brisko::HiddenCommand>();
        command_->SetOnMatch([this] { ++matches_; });
    }
    void TapCode(const std::string& digits) {
        // Each digit is a complete tap with its release, because a press that is held counts once
        // however long it lasts.
        for (char d : digits) Tap(Cell(d));
    }
    /// One raycast straight into the command, as the event system makes it.
    void Raycast(Vec2 position, bool pressed) {
        engine::PointerEventData pointer;
        pointer.position = position;
        // This flag tells the command whether the pointer is down, so a call with true followed by
        // one with false makes a tap.
        pointer.eligibleForClick = pressed;
        std::vector<engine::RaycastResult> hits;
        command_->Raycast(pointer, hits);
        // The command must not claim a hit, or it would compete for touches meant for the objects
        // on screen.
        EXPECT_TRUE(hits.empty());
    }

    Brisko::HiddenCommand* command_;
    // Runs through the whole test without a reset, so checks compare running totals.
    int matches_ = 0;
};

TEST_F(HiddenCommandTest, AThreeDigitCodeFiresOnceAndTheWordRollsOn) {
    command_->SetPassword("159");
    TapCode("15");
    EXPECT_EQ(matches_, 0);
    TapCode("9");
    EXPECT_EQ(matches_, 1);
    TapCode("1");  // word "591"
    EXPECT_EQ(matches_, 1);
    TapCode("59");  // the last three again spell the code
    EXPECT_EQ(matches_, 2);

    // A repeating tail matches again sooner.
    command_->SetPassword("11");
    // Each 1 after the first completes the tail "11" again, so the second and third taps both
    // match and the count goes from 2 to 4.
    TapCode("111");
    EXPECT_EQ(matches_, 4);
}

TEST_F(HiddenCommandTest, TheGridReadsLikeANumericKeypadFromTheBottomLeft) {
    struct Case {
        Vec2 pixel;
        char digit;
    };
    // A cell is 360 x 640 pixels and owns its left and bottom edges: x = 359.9 is still the first
    // column and 360 the second; y = 639.9 is the bottom row and 640 the middle one.
    const std::vector<Case> cases{
        {{0, 0}, '1'},     {{359.9f, 639.9f}, '1'}, {{360, 0}, '2'},  {{1079.9f, 0}, '3'},   {{0, 640}, '4'},
        {{540, 960}, '5'}, {{1079, 1279}, '6'},     {{0, 1280}, '7'}, {{720, 1919.9f}, '9'}, {{719.9f, 1919}, '8'},
    };
    for (const Case& c : cases) {
        // With a code of one digit just the latest tap matters, so digits left from earlier cases
        // cannot disturb the result.
        command_->SetPassword(std::string(1, c.digit));
        const int before = matches_;
        Raycast(c.pixel, true);
        Raycast(c.pixel, false);
        EXPECT_EQ(matches_, before + 1) << c.pixel.x << ", " << c.pixel.y << " should be " << c.digit;
    }
}

TEST_F(HiddenCommandTest, ALongPressCountsOnceAndOneFlagCoversEveryPointer) {
    command_->SetPassword("22");
    Input().Press(0, Cell('2'));
    // If every raycast during the hold counted, the word would already be "22" and the check for 0
    // below would fail.
    Step(30);
    Input().Move(0, Cell('5'));  // moving while held is still the same tap
    Step(30);
    EXPECT_EQ(matches_, 0);
    // A second finger going down while the first is held does not count either.
    Input().Press(1, Cell('2'));
    Step();
    Input().Release(1, Cell('2'));
    Input().Release(0, Cell('5'));
    Step();
    EXPECT_EQ(matches_, 0);
    // Just one 2 has counted so far, so this one completes the code. A 5 from the move would have
    // come between them and prevented the match.
    TapCode("2");
    EXPECT_EQ(matches_, 1);
}

TEST_F(HiddenCommandTest, APressThatBecomesADragCountsOnce) {
    // With a full-screen receiver that handles drags, a drag ends the press's potential click.
    auto* input = engine_.CreateGameObject("Input")->AddComponent<Brisko::FullScreenInputHandler>();
    input->receiver = engine_.CreateGameObject("Receiver");
    AddRecorder(input->receiver.Get(), "receiver");
    command_->SetPassword("33");
    Input().Press(0, Cell('3'));
    Step();
    for (int i = 1; i <= 20; ++i) {
        // The finger climbs from y = 320 to at most 520, below the cell's upper edge at 640. It
        // stays on 3 throughout, so counting the touch again would give "33" and a false match.
        Input().Move(0, Cell('3') + Vec2{0, 10.0f * static_cast<float>(i)});
        Step();
    }
    Input().Release(0, Cell('3'));
    Step();
    EXPECT_EQ(matches_, 0);
    // Confirms that the press did reach the receiver, on which the drag depends.
    EXPECT_EQ(TakeJournal().front(), "receiver.Down");
    TapCode("3");
    EXPECT_EQ(matches_, 1);
}

TEST_F(HiddenCommandTest, TapsOnOrBeyondTheRightAndTopEdgesAddNothing) {
    command_->SetPassword("12");
    TapCode("1");
    // 1080 and 1920 are the first values past the grid. -0.5 checks that a position just below
    // zero is not truncated into the first column. As none of these taps adds a digit, the 1 and
    // the 2 around them still join up.
    for (Vec2 outside : {Vec2{1080, 100}, Vec2{100, 1920}, Vec2{-0.5f, 100}, Vec2{100, -3}, Vec2{5000, 5000}})
        Tap(outside);
    TapCode("2");
    EXPECT_EQ(matches_, 1);
    // A tap inside the grid between the two would have broken the code.
    TapCode("132");
    EXPECT_EQ(matches_, 1);
}

TEST_F(HiddenCommandTest, WithNoActionAMatchDoesNothing) {
    command_->SetOnMatch(nullptr);
    command_->SetPassword("4");
    // Each 4 is a match here with nothing to call.
    EXPECT_NO_THROW(TapCode("44"));
    command_->SetOnMatch([this] { ++matches_; });
    // Matches made without an action are not saved up: only this new tap reaches the counter.
    TapCode("4");
    EXPECT_EQ(matches_, 1);
}

TEST_F(HiddenCommandTest, AnEmptyCodeNeverMatchesAndABadCodeIsRefusedWithoutShowingIt) {
    TapCode("123456789");  // no code set
    command_->SetPassword("");
    TapCode("123456789");
    EXPECT_EQ(matches_, 0);

    command_->SetPassword("31");
    // Starts after the valid code is set and so watches the refused call.
    engine::LogCapture log;
    try {
        // Refused because the grid has no cell for 0.
        command_->SetPassword("7305");
        FAIL() << "a code with 0 was accepted";
    } catch (const std::invalid_argument& e) {
        // A caller may well log the exception text, so the refused code must not appear in it.
        EXPECT_EQ(std::string(e.what()).find("7305"), std::string::npos);
    }
    EXPECT_EQ(log.CountContaining("7305"), 0u);
    TapCode("31");  // the previous code still holds
    EXPECT_EQ(matches_, 1);
}

TEST_F(HiddenCommandTest, AssetFieldsSetTheCameraButNeverTheCode) {
    Brisko::RegisterToolkitTypes();
    engine::GameObject& object = command_->GetGameObject();
    // A child of the command's own object, so the plain path "Cam" finds it.
    auto* camera = engine_.CreateGameObject("Cam", &object)->AddComponent<engine::Camera>();
    engine::test::SceneFieldContext context;
    context.Configure(object, {{"type", "HiddenCommand"}, {"myCamera", {{"node", "Cam"}}}});
    context.Finish();
    EXPECT_EQ(command_->EventCamera(), camera);
    // A password key is refused with a FieldError rather than ignored, so a code cannot slip in
    // with the scene data.
    EXPECT_THROW(context.Configure(object, {{"type", "HiddenCommand"}, {"password", "123"}}), engine::FieldError);
}

}  // namespace
