#pragma once

namespace engine {
class PlayerPrefs;
}

/// The level number a player sees: 1 + the levels cleared since the first start. A retry keeps
/// it, each clear raises it, and it keeps counting while the stored level index cycles through
/// the templates. The count has its own stored key; the level index's key is left alone.
class LevelCounter {
public:
    static constexpr const char* kLevelsClearedKey = "Quillo_LevelsCleared";

    /// 1 + the stored count; a count the game never writes (negative) counts as 0.
    static int LevelNumber(const engine::PlayerPrefs& prefs);
    /// Raises the stored count by one; the caller saves the prefs.
    static void CountClear(engine::PlayerPrefs& prefs);
};
