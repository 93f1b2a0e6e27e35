#pragma once

#include <string>
#include <string_view>

namespace Brisko {

/// Places save files in the engine's persistent per-application data folder.
class SaveDataPathUtil {
public:
    SaveDataPathUtil() = delete;

    /// engine::Application::PersistentDataPath(), created on first use.
    static std::string GetFolderPath();
    /// The folder joined with relativePath by std::filesystem's operator/ (an absolute
    /// relativePath replaces the folder, as the platform's join does).
    static std::string MakeFullPath(std::string_view relativePath);
};

}  // namespace Brisko
