/*
 * Fills a Settings from one table of sources: per row, a non-empty environment variable wins over
 * the config key, and a value found in neither stays empty. The file is read once before the loop,
 * and a failed read becomes an empty object, so the loop needs no error path for it.
 */
#include "platform/core/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// One row per setting. The pointer to member lets the loop write a field without naming it, so a
// new setting needs only a field and a row.
struct Source {
    const char* environmentVariable;
    const char* configKey;
    std::string Settings::*value;
};

constexpr Source kSources[] = {
    {"QUILLO_AD_SDK_KEY", "adSdkKey", &Settings::adSdkKey},
    {"QUILLO_ATTRIBUTION_API_KEY", "attributionApiKey", &Settings::attributionApiKey},
    {"QUILLO_HIDDEN_CODE", "hiddenCode", &Settings::hiddenCode},
};

// The parser's own messages quote the text around a fault, which may be a secret: report the file only.
nlohmann::json ReadConfig(const std::filesystem::path& file) {
    // With an error code, exists does not throw; a path that cannot be checked counts as missing
    // and gives no warning.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // The false turns parser exceptions off: a syntax error yields a discarded value, caught
    // below.
    nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        Log::Warning("Settings: '" + file.string() + "' is not a readable JSON object; its values are ignored");
        return nlohmann::json::object();
    }
    return doc;
}

}  // namespace

Settings Settings::Load() { return Load(Application::PersistentDataPath() / "config.json"); }

Settings Settings::Load(const std::filesystem::path& configFile) {
    const nlohmann::json config = ReadConfig(configFile);
    Settings settings;
    for (const Source& source : kSources) {
        const char* env = std::getenv(source.environmentVariable);
        // A variable set to an empty string counts as unset and falls through to the file.
        if (env && *env) {
            settings.*source.value = env;
            continue;
        }
        auto it = config.find(source.configKey);
        if (it == config.end()) continue;
        if (it->is_string())
            settings.*source.value = it->get<std::string>();
        else
            Log::Warning("Settings: '" + std::string(source.configKey) + "' in '" + configFile.string() +
                         "' is not a string; ignored");
    }
    return settings;
}

}  // namespace engine
