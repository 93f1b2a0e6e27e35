/*
 * Builds save paths as strings, asking the engine for the folder on each call.
 */
#include "toolkit/SaveDataPathUtil.h"

#include <filesystem>

#include "platform/core/Application.h"

namespace Brisko {

std::string SaveDataPathUtil::GetFolderPath() { return engine::Application::PersistentDataPath().string(); }

std::string SaveDataPathUtil::MakeFullPath(std::string_view relativePath) {
    // An empty relativePath adds a trailing separator: "/data" becomes "/data/".
    return (std::filesystem::path(GetFolderPath()) / relativePath).string();
}

}  // namespace Brisko
