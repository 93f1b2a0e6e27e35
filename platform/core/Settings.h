#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Secrets of this install, kept out of every committed file: the ad-mediation SDK key, the
/// install-attribution API key and the hidden tap code. Each value comes from its environment
/// variable (QUILLO_AD_SDK_KEY, QUILLO_ATTRIBUTION_API_KEY, QUILLO_HIDDEN_CODE) when that is set
/// and not empty, else from the same-purpose key of config.json in the data folder ("adSdkKey",
/// "attributionApiKey", "hiddenCode"), else it is empty. Never log or show the values.
struct Settings {
    std::string adSdkKey;
    std::string attributionApiKey;
    std::string hiddenCode;

    /// From the environment and config.json in Application::PersistentDataPath().
    static Settings Load();
    /// From the environment and configFile. A missing file is no error; a damaged one, or a key
    /// whose value is not a string, gives a warning that names the file and the key, never a value.
    static Settings Load(const std::filesystem::path& configFile);
};

}  // namespace engine
