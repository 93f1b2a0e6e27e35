/*
 * Works out on each tick whether either hint fits the moment, then switches the hint objects to
 * match. The game's state supplies the moment, while the stored flag and the pointer decide the
 * rest in Wanted, which also does the storing. Without a level both hints are off.
 */
#include "game/Hints.h"

#include <cmath>

#include "game/FillingGame.h"
#include "game/Level.h"
#include "game/LevelCounter.h"
#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace {

void Show(engine::GameObject& object, bool shown) {
    if (object.ActiveSelf() != shown) object.SetActive(shown);
}

}  // namespace

void Hints::Describe(engine::Describer<Hints>& d) {
    d.Field("main", &Hints::main)
        .Field("steerHint", &Hints::steerHint)
        .Field("hand", &Hints::hand)
        .Field("colourHint", &Hints::colourHint);
}

bool Hints::Wanted(const char* key, bool moment) {
    engine::PlayerPrefs& prefs = engine::Engine::Current().Prefs();
    // The moment is tested first, so a press outside it does not use the hint up.
    if (!moment || prefs.GetInt(key, 0) != 0) return false;
    if (!main->PointerDown()) return true;
    // Set before saving: if the save fails, the value in memory still keeps the hint away for this
    // session.
    prefs.SetInt(key, 1);
    if (auto error = prefs.Save()) engine::Log::Error("Hints: the shown hint was not saved: " + error->message);
    return false;
}

void Hints::ManualUpdate(float deltaTime) {
    const Level* level = main->CurrentLevel();
    bool steer = false, colour = false;
    if (level) {
        const TickOutcome& tick = main->LastTick();
        const bool running = main->CurrentState() == Main::State::Running && !tick.dead && !tick.beyondGoalLine;
        steer = Wanted(kSteerHintKey, running && LevelCounter::LevelNumber(engine::Engine::Current().Prefs()) == 1);
        const FillingGame& game = main->Finish();
        colour = Wanted(kColourHintKey,
                        main->CurrentState() == Main::State::WholeView && game.FillReady() && game.CrayonLeft() > 0.0f);
    }
    Show(*steerHint, steer);
    Show(*colourHint, colour);
    // Reset while the hint is hidden, so the hand starts from the middle. On a screen 1080 wide it
    // is 135 to the right after 0.4 s, where the sine reaches 1.
    time_ = steer ? time_ + deltaTime : 0.0f;
    // One slide across and back every 1.6 s, a quarter of the screen's width wide.
    hand->SetAnchoredPosition({0.125f * static_cast<float>(engine::Screen::Width()) * std::sin(time_ * 3.92699082f),
                               hand->AnchoredPosition().y});
}
