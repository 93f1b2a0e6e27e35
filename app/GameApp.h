#pragma once

#include <cstdint>
#include <string>

/// The game's executable without its command line: loads the Main scene and plays it in a window
/// (mouse and touch) or headless, driven by the player, the autoplay bot or a recording, prints one
/// line per level result and writes screenshots and recordings.
class GameApp {
public:
    struct Options {
        /// No window, even where a display exists.
        bool headless = false;
        /// Frames to run; negative: until the window closes, or headless 600 (no limit with levels).
        int frames = -1;
        /// Frame time of headless runs, seconds.
        float deltaTime = 1.0f / 60.0f;
        /// Screen size of headless runs, the window's size in points.
        int width = 540;
        int height = 960;
        std::uint64_t seed = 0;
        /// Stop once this many level results are in and the next level is loaded; 0: no limit.
        int levels = 0;
        bool autoplay = false;
        /// Files for the pointer input: written at the end of the run, or played back (its seed,
        /// frame time and screen size win).
        std::string recordFile;
        std::string replayFile;
        /// Last frame as PNG; every `every` frames into screenshotsDir.
        std::string screenshotFile;
        std::string screenshotsDir;
        int every = 60;
        /// Asset folder whose Resources win over the project's.
        std::string assetsOverlay;
        /// Persistent data folder (prefs.json).
        std::string dataDir;
        /// The run's sound mix, in step with game time, as a WAV file written at the end.
        std::string audioOut;
        /// Starts with the sound muted (not stored; the on-screen switch can turn it on).
        bool mute = false;
    };

    /// The process's exit status: 0, or 1 after a content error (a level that cannot be played), a
    /// recording or assets overlay that cannot be read, a recording or sound file that cannot be
    /// written, or a scene without its driver.
    static int Run(const Options& options);
};
