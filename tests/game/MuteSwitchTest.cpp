/*
 * Checks that a mute switch keeps three things in step: the audio system's muted state, the
 * texture on its image and the choice stored in the preferences file. Make stands for an app
 * start, replacing the engine while the data folder stays, so what a second switch knows of the
 * first comes through that folder.
 */
#include "game/MuteSwitch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "tests/game/MainFixture.h"

namespace {

/// The switch on an image in an engine of its own, over a data folder that outlives the engines.
class MuteSwitchTest : public ::testing::Test {
protected:
    MuteSwitch& Make(bool mutedByApp = false) {
        // The old engine is destroyed here, so references from an earlier Make must not be used
        // afterwards.
        engine_.reset();
        engine_.emplace();
        engine_->Module<engine::AudioSystem>().SetMuted(mutedByApp);
        engine::GameObject* object = engine_->CreateGameObject("MuteSwitch");
        // Kept inactive while it is wired, so the switch has its image and both textures by the
        // time it becomes active.
        object->SetActive(false);
        auto* image = object->AddComponent<engine::Image>();
        auto* muteSwitch = object->AddComponent<MuteSwitch>();
        muteSwitch->image = image;
        muteSwitch->soundOnTexture = on_;
        muteSwitch->soundOffTexture = off_;
        object->SetActive(true);
        return *muteSwitch;
    }
    bool Muted() { return engine_->Module<engine::AudioSystem>().Muted(); }
    const std::shared_ptr<engine::Texture2D>& Shown(const MuteSwitch& s) const { return s.image->Texture(); }
    // Reads the file through a new PlayerPrefs; -1 means no stored value, distinct from 0 for
    // sound on and 1 for muted.
    int Stored() const { return engine::PlayerPrefs(dataDir_.path / "prefs.json").GetInt(MuteSwitch::kMutedKey, -1); }

    // Declared before the engine, so it is destroyed after it.
    ScopedDataDir dataDir_;
    std::optional<engine::Engine> engine_;
    std::shared_ptr<engine::Texture2D> on_ = std::make_shared<engine::Texture2D>(1, 1);
    std::shared_ptr<engine::Texture2D> off_ = std::make_shared<engine::Texture2D>(1, 1);
};

TEST_F(MuteSwitchTest, ATapTogglesTheSoundAndTheStoredChoiceHoldsAtTheNextStart) {
    MuteSwitch& first = Make();
    EXPECT_FALSE(Muted());
    EXPECT_EQ(Shown(first), on_);
    EXPECT_EQ(Stored(), -1) << "nothing is stored before a tap";

    first.OnPointerClick(engine::PointerEventData{});
    EXPECT_TRUE(Muted());
    EXPECT_EQ(Shown(first), off_);
    EXPECT_EQ(Stored(), 1);

    // From here on `first` refers to a destroyed object.
    MuteSwitch& second = Make();
    EXPECT_TRUE(Muted()) << "the stored choice";
    EXPECT_EQ(Shown(second), off_);
    second.OnPointerClick(engine::PointerEventData{});
    EXPECT_FALSE(Muted());
    EXPECT_EQ(Shown(second), on_);
    EXPECT_EQ(Stored(), 0);
}

TEST_F(MuteSwitchTest, AppMuteShowsMutedWithoutStoringIt) {
    MuteSwitch& muteSwitch = Make(true);
    EXPECT_TRUE(Muted());
    EXPECT_EQ(Shown(muteSwitch), off_);
    EXPECT_EQ(Stored(), -1);
    // The tap flips the state in force, so starting from the app's mute it turns sound on and
    // stores 0.
    muteSwitch.OnPointerClick(engine::PointerEventData{});
    EXPECT_FALSE(Muted());
    EXPECT_EQ(Stored(), 0);
}

}  // namespace
