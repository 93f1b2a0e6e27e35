#pragma once

#include <filesystem>
#include <functional>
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

    /// Called after a file of the data folder was saved, so a platform whose files live in memory
    /// (the browser's) can write them through to lasting storage; none by default.
    static void SetDataSavedHandler(std::function<void()> handler);
    static void DataSaved();

    /// Frames per second the window driver aims for; -1 means the display's rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
