/*
 * Runs the real Main scene frame by frame and checks what the player sees over the level: its
 * number, the progress bar, the two hints, the loss message and the label's pixels. A scene test
 * first writes the prefs it needs to disk, calls UseRenderer if it reaches the finish or captures
 * the screen, then StartScene, and only then steps frames. StoreInt and StoredInt open the prefs
 * file anew on each call, so a check sees what was saved and not what the scene holds in memory.
 * LevelCounterTest needs no scene and works on a prefs file of its own.
 */
#include "game/Hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game/CrayonModel.h"
#include "game/FillingGame.h"
#include "game/Hints.h"
#include "game/LevelCounter.h"
#include "game/LossFeedback.h"
#include "game/MainUi.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScriptedPointerInput.h"
#include "platform/ui/Text.h"
#include "tests/game/MainFixture.h"

namespace {

// The HUD, the hints and the loss message on the real Main scene.
class HudTest : public MainFixture {
protected:
    // The screen size is static and outlives the test, so it is put back here; otherwise a size
    // used by one HudRenderTest case would carry over into the next test.
    ~HudTest() override { engine::Screen::SetSize(1080, 1920); }

    MainUi& Ui() const { return *main_->mainUi; }
    const std::string& LevelLabel() const { return Ui().hud->levelText->Value(); }
    bool HudShown() const { return Ui().hud->panel->ActiveInHierarchy(); }
    bool SteerHintShown() const { return Ui().hints->steerHint->ActiveInHierarchy(); }
    bool ColourHintShown() const { return Ui().hints->colourHint->ActiveInHierarchy(); }

    // Call this before StartScene, so that the scene finds the value when it starts. The assertion
    // ends only this helper, not the test that called it.
    void StoreInt(const char* key, int value) {
        engine::PlayerPrefs prefs(PrefsFile());
        prefs.SetInt(key, value);
        ASSERT_FALSE(prefs.Save().has_value());
    }
    /// As a restart of the app would read it from disk.
    std::optional<int> StoredInt(const char* key) const {
        engine::PlayerPrefs prefs(PrefsFile());
        // A key that was never written gives nullopt, which keeps "not stored" apart from a stored
        // 0.
        if (!prefs.HasKey(key)) return std::nullopt;
        return prefs.GetInt(key);
    }
    /// Pointer 0 goes down in the next frame and up two frames later.
    void Tap() {
        // Only plans the tap: the caller has to step. At frame 100 the press lands in 101 and the
        // release in 103, so one Step() delivers the press alone.
        const std::int64_t f = engine_.GetTime().frameCount + 1;
        const engine::Vec2 at{0.5f * static_cast<float>(engine::Screen::Width()),
                              0.3f * static_cast<float>(engine::Screen::Height())};
        engine::ScriptedPointerInput script;
        script.Press(f, 0, at).Release(f + 2, 0, at);
        engine_.Module<engine::EventSystem>().SetScript(std::move(script));
    }
    /// Drops the rider off the road; the driver sees it dead in that frame.
    void FallOff() {
        Teleport(Rider().Position() - engine::Vec3{0, 30, 0});
        Step();
        ASSERT_TRUE(Rider().Dead());
    }
    /// From the goal line to the finish's crayon taking over. Needs the renderer (the mask is read back).
    void ReachTheFinish() {
        // The level keeps its goal inactive for its first two seconds, so the wait comes before
        // the goal is put on the rider.
        StepSeconds(2.0f);
        PutGoalOnRider();
        Step();
        ASSERT_EQ(main_->CurrentState(), Main::State::WholeView);
        // Stops at the first frame that accepts drawing. The limit of 120 steps turns a finish
        // that never gets ready into a failed assertion instead of an endless loop.
        for (int i = 0; i < 120 && !main_->fillingGame->FillReady(); ++i) Step();
        ASSERT_TRUE(main_->fillingGame->FillReady());
    }
    /// Uses up the finish's crayon and waits out the panel: the next level is loaded.
    void EndTheFinish() {
        CrayonModel& crayon = *main_->fillingGame->crayonModel;
        // Shortening by its own length leaves nothing of the crayon, which ends the finish without
        // drawing a stroke.
        crayon.Shorten(crayon.Length());
        Step(101);
        ASSERT_EQ(main_->CurrentState(), Main::State::Running);
    }
};

TEST(LevelCounterTest, CountsFromOneOnAFreshInstallAndEachClearAddsOne) {
    // The process id in the name keeps test processes that run at the same time off each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quillo-counter-" + std::to_string(::getpid()) + ".json");
    // A file left behind under the same name would make the install look used and break the first
    // expectation.
    std::filesystem::remove(file);
    {
        engine::PlayerPrefs prefs(file);
        EXPECT_EQ(LevelCounter::LevelNumber(prefs), 1);
        prefs.SetInt(LevelCounter::kLevelsClearedKey, -3);
        EXPECT_EQ(LevelCounter::LevelNumber(prefs), 1) << "a count the game never writes is none";
        // The negative count is treated as zero before the one is added: -3 becomes 1, not -2.
        LevelCounter::CountClear(prefs);
        EXPECT_EQ(prefs.GetInt(LevelCounter::kLevelsClearedKey), 1);
        // Six more clears on top of the one above make 7, and the number shown is one higher, 8.
        for (int i = 0; i < 6; ++i) LevelCounter::CountClear(prefs);
        EXPECT_EQ(LevelCounter::LevelNumber(prefs), 8);
        // The counter and the level index are separate keys; counting clears must not create the
        // index.
        EXPECT_FALSE(prefs.HasKey(Main::kLevelIndexKey));
        ASSERT_FALSE(prefs.Save().has_value());
    }
    EXPECT_EQ(LevelCounter::LevelNumber(engine::PlayerPrefs(file)), 8) << "what a restart reads";
    std::filesystem::remove(file);
}

// The whole finish, on the real scene with rendering.
TEST_F(HudTest, ARetryKeepsTheNumberAndAClearRaisesItPastTheFiveTemplates) {
    // Index 4 is the last of the five templates, so the next clear has to wrap around. The label
    // comes from the clears instead: 4 cleared gives "Level 5".
    StoreLevelIndex(4);
    StoreInt(LevelCounter::kLevelsClearedKey, 4);
    UseRenderer();
    StartScene();
    ASSERT_EQ(CurrentLevel().GetGameObject().Name(), "Level4");
    EXPECT_EQ(LevelLabel(), "Level 5");
    EXPECT_TRUE(HudShown());

    FallOff();
    EXPECT_TRUE(HudShown()) << "the HUD stays while the lost rider falls";
    StepSeconds(2.0f);
    ASSERT_FALSE(Rider().Dead()) << "reloaded";
    EXPECT_EQ(LevelLabel(), "Level 5");
    // Losing and reloading must leave the stored count alone; only a finished level raises it.
    EXPECT_EQ(StoredInt(LevelCounter::kLevelsClearedKey), 4);

    ReachTheFinish();
    EXPECT_FALSE(HudShown()) << "hidden in the finish";
    EndTheFinish();
    // The stored index goes on to 5, and 5 modulo the five templates picks Level0, while 5 clears
    // give "Level 6".
    EXPECT_EQ(CurrentLevel().GetGameObject().Name(), "Level0") << "the templates cycle";
    EXPECT_EQ(StoredLevelIndex(), 5) << "the level index keeps its own rule";
    EXPECT_EQ(StoredInt(LevelCounter::kLevelsClearedKey), 5);
    Step();  // the level loads after the frame's tick; the HUD learns of it in the next one
    EXPECT_TRUE(HudShown());
    EXPECT_EQ(LevelLabel(), "Level 6");
}

TEST_F(HudTest, TheBarFollowsTheRidersWayAlongTheRouteToTheGoal) {
    StartScene();
    const Hud& hud = *Ui().hud;
    const float start = hud.Progress();
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 0.05f);
    // The fill is sized by its anchors: the left one stays at 0 and the right one sits at the
    // progress, so a progress of 0.25 covers a quarter of the bar.
    EXPECT_FLOAT_EQ(hud.progressFill->AnchorMax().x, start);
    StepSeconds(4.0f);
    ASSERT_FALSE(Rider().Dead());
    // About 9 units a second on a route of a few hundred units to the goal.
    EXPECT_GT(hud.Progress(), start + 0.05f);
    EXPECT_LT(hud.Progress(), 0.5f);
    EXPECT_FLOAT_EQ(hud.progressFill->AnchorMax().x, hud.Progress());
    EXPECT_FLOAT_EQ(hud.progressFill->AnchorMin().x, 0.0f);
}

// One state of the prefs before the scene starts; an empty storedHint means that the key is not
// written at all.
struct SteerHintCase {
    const char* name;
    int levelsCleared;
    std::optional<int> storedHint;
    bool shown;
};

class SteerHintTest : public HudTest, public ::testing::WithParamInterface<SteerHintCase> {};

TEST_P(SteerHintTest, ShowsOnlyOnTheFirstLevelOfAFreshInstall) {
    StoreInt(LevelCounter::kLevelsClearedKey, GetParam().levelsCleared);
    if (GetParam().storedHint) StoreInt(Hints::kSteerHintKey, *GetParam().storedHint);
    StartScene();
    EXPECT_EQ(SteerHintShown(), GetParam().shown);
}

// The last two cases each change one thing from the fresh install, a cleared level or a stored
// hint, so each is shown to suppress the hint by itself.
INSTANTIATE_TEST_SUITE_P(Installs, SteerHintTest,
                         ::testing::Values(SteerHintCase{"Fresh", 0, std::nullopt, true},
                                           SteerHintCase{"LaterLevel", 1, std::nullopt, false},
                                           SteerHintCase{"AlreadyShown", 0, 1, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HudTest, TheSteerHintStaysUntilTheFirstPressAndNeverComesBack) {
    StartScene();
    ASSERT_TRUE(SteerHintShown());
    // Both extremes start at the centre, 0, so the checks below pass only if the hand travels to
    // both sides. On a screen 1080 wide it has to get beyond 108 each way.
    float leftmost = 0.0f, rightmost = 0.0f;
    for (int i = 0; i < 80; ++i) {
        Step();
        const float x = Ui().hints->hand->AnchoredPosition().x;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
    }
    EXPECT_TRUE(SteerHintShown());
    EXPECT_LT(leftmost, -0.1f * static_cast<float>(engine::Screen::Width())) << "the hand slides";
    EXPECT_GT(rightmost, 0.1f * static_cast<float>(engine::Screen::Width()));
    // Showing the hint does not store it; the key is written once the player has pressed.
    EXPECT_FALSE(StoredInt(Hints::kSteerHintKey).has_value());

    Tap();
    Step();
    EXPECT_FALSE(SteerHintShown());
    EXPECT_EQ(StoredInt(Hints::kSteerHintKey), 1);
    // Lets the tap's release, two frames after its press, go by before the rider is dropped.
    Step(3);
    FallOff();
    StepSeconds(2.0f);
    ASSERT_FALSE(Rider().Dead()) << "reloaded";
    // No clear was counted, so the level number still fits a fresh install and only the stored key
    // keeps the hint away.
    EXPECT_EQ(LevelLabel(), "Level 1");
    EXPECT_FALSE(SteerHintShown()) << "once per install";
}

TEST_F(HudTest, TheColourHintShowsInTheFirstFinishUntilTheFirstStroke) {
    // Marks the steering hint as already shown, which leaves the colour hint as the only one in
    // play.
    StoreInt(Hints::kSteerHintKey, 1);
    UseRenderer();
    StartScene();
    EXPECT_FALSE(ColourHintShown());
    ReachTheFinish();
    Step();
    EXPECT_TRUE(ColourHintShown());
    EXPECT_EQ(Ui().hints->colourHint->GetComponentInChildren<engine::Text>()->Value(), "Drag to colour");
    Step(20);
    EXPECT_TRUE(ColourHintShown()) << "until the first stroke";
    // For a person to look at.
    driver_->CaptureScreen()->SavePng(std::filesystem::path(QUILLO_SOURCE_DIR) / "build" / "hud_colour_hint.png");
    Tap();
    // Only the press has arrived by now, as the release follows two frames later, so the hint goes
    // when the stroke begins.
    Step();
    EXPECT_FALSE(ColourHintShown());
    EXPECT_EQ(StoredInt(Hints::kColourHintKey), 1);
    EndTheFinish();
    // Plays on through the next level to a second finish in the same scene, where the hint must
    // stay away.
    ReachTheFinish();
    Step();
    EXPECT_FALSE(ColourHintShown()) << "once per install";
}

// useUpTheCrayon picks how the rider dies; reason is the text the message must then show.
struct LossCase {
    const char* name;
    bool useUpTheCrayon;
    const char* reason;
};

class LossFeedbackTest : public HudTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossFeedbackTest, TryAgainWithTheReasonShowsUntilTheReload) {
    StoreInt(Hints::kSteerHintKey, 1);
    StartScene();
    Step(10);
    LossFeedback& loss = *Ui().lossFeedback;
    EXPECT_FALSE(loss.Shown());
    if (GetParam().useUpTheCrayon) {
        Rider().CrayonModel().Shorten(Rider().CrayonLength());
        Step();
        ASSERT_TRUE(Rider().Dead());
    } else {
        FallOff();
    }
    EXPECT_TRUE(loss.Shown()) << "in the frame the driver sees the rider dead";
    EXPECT_EQ(loss.reasonText->Value(), GetParam().reason);
    EXPECT_EQ(loss.panel->Find("Title")->GetComponent<engine::Text>()->Value(), "Try again");
    // Brackets the reload: 1.9 seconds after the death the message is still up, and at 2.0 the
    // level is new and the message gone.
    StepSeconds(1.9f);
    EXPECT_TRUE(loss.Shown());
    StepSeconds(0.1f);
    ASSERT_FALSE(Rider().Dead()) << "reloaded";
    EXPECT_FALSE(loss.Shown());
}

INSTANTIATE_TEST_SUITE_P(Reasons, LossFeedbackTest,
                         ::testing::Values(LossCase{"FellOff", false, "You fell off"},
                                           LossCase{"CrayonUsedUp", true, "Crayon used up"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct ScreenCase {
    int width;
    int height;
};

class HudRenderTest : public HudTest, public ::testing::WithParamInterface<ScreenCase> {};

// The frame with the level label against the same frame without it: every pixel it changes lies
// in its ink rect at the top centre, at the line height the layout gives for this screen.
TEST_P(HudRenderTest, TheLevelLabelDrawsAtTheTopCentreAtItsRectsHeight) {
    const auto [width, height] = GetParam();
    StoreInt(Hints::kSteerHintKey, 1);
    UseRenderer(width, height);
    StartScene();
    Step(30);
    engine::Text& label = *Ui().hud->levelText;
    const engine::Rect ink = label.InkRect();
    // The font size is 0.045 of the screen height, rounded down: 960 gives 43.2 and so 43, 2532
    // gives 113.94 and so 113.
    EXPECT_EQ(label.PixelSize(), static_cast<int>(std::floor(0.045f * static_cast<float>(height))));

    engine::RenderSystem& renderer = driver_->Renderer();
    // Both pictures are rendered without a Step() between them. Time stands still, so the label is
    // the only thing that can differ.
    renderer.Render();
    const auto with = driver_->CaptureScreen();
    label.SetEnabled(false);
    renderer.Render();
    const auto without = driver_->CaptureScreen();

    // The bounds start inside out, so the first changed pixel sets all three of them.
    int changed = 0, outside = 0, x0 = width, x1 = -1, y0 = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (with->GetPixel(x, y) == without->GetPixel(x, y)) continue;
            ++changed;
            const bool in = x >= ink.x && x < ink.x + ink.width && y >= ink.y && y < ink.y + ink.height;
            if (!in) ++outside;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
        }
    EXPECT_EQ(outside, 0);
    // Without a lower limit the test would pass with no label drawn, since then no pixel lies
    // outside either. A fifth of the ink rect has to change.
    EXPECT_GT(changed, static_cast<int>(ink.width * ink.height / 5));
    // Rows count from the bottom, so y0 is the lowest changed row. On a screen 960 high it must be
    // above 864.
    EXPECT_GT(y0, static_cast<int>(0.9f * static_cast<float>(height))) << "at the top";
    EXPECT_LE(std::abs((x0 + x1) / 2 - width / 2), 3) << "centred";
}

INSTANTIATE_TEST_SUITE_P(Screens, HudRenderTest, ::testing::Values(ScreenCase{540, 960}, ScreenCase{1170, 2532}),
                         [](const auto& param) {
                             // Names each case after its size, such as 540x960, so a failure shows
                             // which screen it came from.
                             return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
                         });

}  // namespace
