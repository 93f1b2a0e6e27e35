#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Error.h"

namespace engine {

struct PlayerPrefsSettings {
    /// The JSON file that holds the values.
    std::filesystem::path file;
    /// Test hook: runs after the temporary file is written and synced, before it replaces the file.
    std::function<void(const std::filesystem::path& temporary)> beforeRename;
};

/// Stored integer settings in a small JSON object file. Save replaces the file atomically
/// (unique temporary file, fsync, rename, fsync of the folder), so a crash leaves the old or the
/// new file, never a half one. A damaged file is moved aside with one warning and the values
/// start from their defaults.
class PlayerPrefs {
public:
    explicit PlayerPrefs(PlayerPrefsSettings settings);
    explicit PlayerPrefs(std::filesystem::path file) : PlayerPrefs(PlayerPrefsSettings{std::move(file), {}}) {}

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    /// Writes the values to disk; on failure the old file is untouched and the error is logged too.
    std::optional<Error> Save();
    const std::filesystem::path& File() const { return settings_.file; }

private:
    void Load();

    PlayerPrefsSettings settings_;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine
