#pragma once

#include <filesystem>
#include <optional>

namespace engine {

/// Process-wide application facts.
class Application {
public:
    /// The persistent data folder, created on first use: the override (--data-dir), else
    /// $QUILLO_DATA_DIR, else $XDG_DATA_HOME/quillo, else ~/.local/share/quillo.
    static std::filesystem::path PersistentDataPath();
    static void SetDataDirectoryOverride(std::optional<std::filesystem::path> dir);

    /// Folder that holds Assets/: the override, else $QUILLO_ROOT, else the source tree of this build.
    static std::filesystem::path ProjectRoot();
    static void SetProjectRootOverride(std::optional<std::filesystem::path> dir);

    /// Frames per second the window driver aims for; -1 means the display's rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
