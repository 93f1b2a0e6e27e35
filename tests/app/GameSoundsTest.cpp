// The game's sounds on a scripted run: the autoplay bot clears the small test Level0 (items, goal
// line, finish) and falls through the gap of the test Level1, in the real Main scene. Every event
// is found from the game's own state frame by frame; the sound must start in the mix of that frame
// (the voice log, and the source's samples in that frame's mix), and the grind must add nothing to
// the mix while the rider is in the air.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "game/LevelComplete.h"
#include "game/MainUi.h"
#include "game/MuteSwitch.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScriptedPointerInput.h"
#include "tests/game/MainFixture.h"

namespace {

struct Frame {
    std::int64_t number = 0;
    const Level* level = nullptr;
    bool dead = false;
    bool beyondGoalLine = false;
    float crayonLength = 0.0f;
    bool panelShown = false;
    /// More than a quarter unit above the road, or over none.
    bool inAir = false;
    std::vector<std::pair<std::string, float>> peaks;

    float Peak(const std::string& source) const {
        for (const auto& [name, peak] : peaks)
            if (name == source) return peak;
        return 0.0f;
    }
};

bool InAir(const engine::Vec3& position) {
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(position + engine::Vec3{0, 0.5f, 0}, {0, -1, 0}, 0.75f))
        if (hit.collider && hit.collider->GetGameObject().Name().find("GeneratedFloor") != std::string::npos)
            return false;
    return true;
}

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        RegisterAllTypes();
        engine::ResourcesSettings settings;
        settings.overlayRoot = std::filesystem::path(QUILLO_SOURCE_DIR) / "tests/app/content";
        resources_.emplace(settings);
    }

    /// The Main scene on the test levels, with the bot on the pointer or none.
    void Load(bool bot) {
        engine::EngineSettings settings;
        settings.randomSeed = 3;
        engine_.emplace(settings);
        PointerFeed& feed = PointerFeed::Attach(*engine_);
        driver_.emplace(*engine_, engine::HeadlessDriverSettings{180, 320, kFrame});
        audio_ = &engine_->Module<engine::AudioSystem>();
        audio_->EnableVoiceLog();
        engine::LoadScene(*engine_, "Main", *resources_);
        for (const auto& root : engine_->Roots()) {
            if (Main* found = root->GetComponent<Main>()) main_ = found;
            for (engine::AudioSource* source : root->GetComponentsInChildren<engine::AudioSource>())
                sources_.emplace_back(source);
        }
        main_->SetResources(*resources_);
        if (bot) feed.SetSource(std::make_unique<AutoplayBot>(*main_));
    }

    /// Plays from the stored level 0 until a loss on Level1 has been heard out.
    std::vector<Frame> Play() {
        Load(true);
        std::vector<Frame> frames;
        std::optional<std::int64_t> lostAt;
        for (int i = 0; i < 3000 && (!lostAt || frames.back().number < *lostAt + 30); ++i) {
            engine_->Step(kFrame);
            Frame f;
            f.number = engine_->GetTime().frameCount;
            if (const Level* level = main_->CurrentLevel()) {
                const Me& me = level->Me();
                f.level = level;
                f.dead = me.Dead();
                f.beyondGoalLine = me.BeyondGoalLine();
                f.crayonLength = me.CrayonLength();
                f.inAir = InAir(me.Position());
                if (f.dead && !f.beyondGoalLine && !lostAt) lostAt = f.number;
            }
            const Brisko::HyperCasual::LevelComplete& panel = *main_->mainUi->levelComplete;
            f.panelShown = panel.image->IsActiveAndEnabled();
            for (const auto& source : sources_)
                f.peaks.emplace_back(source->GetGameObject().Name(), source->LastPeak());
            frames.push_back(std::move(f));
        }
        return frames;
    }

    std::vector<std::int64_t> Starts(const std::string& source) const {
        std::vector<std::int64_t> frames;
        for (const engine::AudioVoiceStart& start : audio_->VoiceLog())
            if (start.source == source) frames.push_back(start.frame);
        return frames;
    }

    static constexpr float kFrame = 1.0f / 30.0f;
    ScopedDataDir dataDir_;
    std::optional<engine::Resources> resources_;
    std::optional<engine::Engine> engine_;
    std::optional<engine::HeadlessDriver> driver_;
    engine::AudioSystem* audio_ = nullptr;
    engine::Ref<Main> main_;
    std::vector<engine::Ref<engine::AudioSource>> sources_;
};

/// The frames in which pred turns true within a level.
template <class Pred>
std::vector<std::int64_t> Rises(const std::vector<Frame>& frames, Pred pred) {
    std::vector<std::int64_t> rises;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool before = i > 0 && frames[i - 1].level == frames[i].level && pred(frames[i - 1]);
        if (pred(frames[i]) && !before) rises.push_back(frames[i].number);
    }
    return rises;
}

TEST_F(GameSoundsTest, EventSoundsStartInTheFramesOfTheirEventsAndTheGrindIsSilentInTheAir) {
    const std::vector<Frame> frames = Play();
    ASSERT_EQ(main_->LevelIndex(), 1) << "the bot should have cleared Level0 and be on Level1";

    // An item collected lengthens the crayon at once; wear only ever shortens it.
    std::vector<std::int64_t> pickups;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i].level && frames[i].level == frames[i - 1].level &&
            frames[i].crayonLength > frames[i - 1].crayonLength + 0.5f)
            pickups.push_back(frames[i].number);
    ASSERT_EQ(pickups.size(), 3u) << "the test Level0 has three items";
    EXPECT_EQ(Starts("Pickup"), pickups);

    const auto goalLine = Rises(frames, [](const Frame& f) { return f.beyondGoalLine; });
    ASSERT_EQ(goalLine.size(), 1u);
    EXPECT_EQ(Starts("Goal"), goalLine);

    const auto loss = Rises(frames, [](const Frame& f) { return f.dead && !f.beyondGoalLine; });
    ASSERT_EQ(loss.size(), 1u);
    EXPECT_EQ(Starts("Fall"), loss) << "one fall: the loss on Level1, none after the goal line";

    const auto panel = Rises(frames, [](const Frame& f) { return f.panelShown; });
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(Starts("LevelComplete"), panel);
    EXPECT_LT(goalLine[0], panel[0]);
    EXPECT_FALSE(Starts("Scribble").empty()) << "the bot colours in the finish";

    // Each one-shot is in the mix of its first frame.
    for (const auto& [source, at] : {std::pair{"Pickup", pickups[0]}, std::pair{"Goal", goalLine[0]},
                                     std::pair{"Fall", loss[0]}, std::pair{"LevelComplete", panel[0]}}) {
        const std::int64_t number = at;
        const auto frame =
            std::find_if(frames.begin(), frames.end(), [number](const Frame& f) { return f.number == number; });
        EXPECT_GT(frame->Peak(source), 0.01f) << source << " at frame " << number;
    }

    int airborne = 0, grinding = 0, rolling = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (!f.level || f.dead || f.beyondGoalLine) continue;
        if (f.inAir && frames[i - 1].inAir) {
            ++airborne;
            EXPECT_EQ(f.Peak("Grind"), 0.0f) << "grind heard in the air at frame " << f.number;
        } else if (f.inAir) {
            // The frame it leaves the road fades the grind out in 10 ms rather than clicking.
            EXPECT_LE(f.Peak("Grind"), frames[i - 1].Peak("Grind")) << "at frame " << f.number;
        } else if (f.crayonLength < frames[i - 1].crayonLength) {
            ++rolling;  // the crayon wore down: it ground on the road this frame
            if (f.Peak("Grind") > 0.0f) ++grinding;
        }
    }
    EXPECT_GE(airborne, 3) << "the run must leave the road for the check to mean anything";
    ASSERT_GT(rolling, 100);
    EXPECT_GE(grinding, rolling * 95 / 100) << "the grind must sound while the crayon wears on the road";
    EXPECT_EQ(audio_->ClippedSamples(), 0u);
}

TEST_F(GameSoundsTest, ATapOnTheCornerSwitchMutesTheMixAndIsStored) {
    Load(false);
    // The switch's rect on the 180 x 320 screen: x 0.87..0.98, y 0.925..0.987 of it.
    const engine::Vec2 corner{180 * 0.925f, 320 * 0.956f};
    engine::ScriptedPointerInput taps;
    taps.Press(20, 0, corner).Release(21, 0, corner);
    engine_->Module<engine::EventSystem>().SetScript(std::move(taps));
    bool heard = false;
    for (int i = 0; i < 19; ++i) {
        engine_->Step(kFrame);
        heard = heard ||
                std::any_of(audio_->LastMix().begin(), audio_->LastMix().end(), [](std::int16_t s) { return s != 0; });
    }
    EXPECT_TRUE(heard) << "the grind plays from the start";
    EXPECT_FALSE(audio_->Muted());
    for (int i = 0; i < 5; ++i) engine_->Step(kFrame);
    EXPECT_TRUE(audio_->Muted());
    EXPECT_TRUE(std::all_of(audio_->LastMix().begin(), audio_->LastMix().end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(engine::PlayerPrefs(dataDir_.path / "prefs.json").GetInt(MuteSwitch::kMutedKey, 0), 1);
}

}  // namespace
