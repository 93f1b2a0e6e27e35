/*
 * Derives the player's level number from a stored count of clears.
 */
#include "game/LevelCounter.h"

#include <algorithm>
#include <limits>

#include "platform/core/PlayerPrefs.h"

namespace {
int Cleared(const engine::PlayerPrefs& prefs) {
    // Capped one below the largest int, so adding 1 cannot overflow.
    return std::clamp(prefs.GetInt(LevelCounter::kLevelsClearedKey, 0), 0, std::numeric_limits<int>::max() - 1);
}
}  // namespace

int LevelCounter::LevelNumber(const engine::PlayerPrefs& prefs) { return 1 + Cleared(prefs); }

// A stored 4 becomes 5.
void LevelCounter::CountClear(engine::PlayerPrefs& prefs) { prefs.SetInt(kLevelsClearedKey, LevelNumber(prefs)); }
