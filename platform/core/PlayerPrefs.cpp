/*
 * Keeps integer settings in a map that is filled from a JSON file on construction. Reads and edits
 * touch only the map, so changes reach the disk when Save is called. Loading is all or nothing: a
 * file with one unusable value counts as damaged as a whole and is renamed out of the way.
 */
#include "platform/core/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace engine {

PlayerPrefs::PlayerPrefs(PlayerPrefsSettings settings) : settings_(std::move(settings)) { Load(); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { ints_[std::string(key)] = value; }

bool PlayerPrefs::HasKey(std::string_view key) const { return ints_.find(key) != ints_.end(); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto it = ints_.find(key);
    if (it != ints_.end()) ints_.erase(it);
}

std::optional<Error> PlayerPrefs::Save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : ints_) doc[key] = value;
    std::string text = doc.dump(2) + "\n";
    std::error_code ec;
    // A bare file name has an empty parent path, so there is no folder to create.
    if (!settings_.file.parent_path().empty()) std::filesystem::create_directories(settings_.file.parent_path(), ec);
    auto err = AtomicFile::Write(settings_.file, std::as_bytes(std::span(text)), settings_.beforeRename);
    if (err)
        Log::Error("PlayerPrefs: could not save: " + err->message);
    else
        Application::DataSaved();
    return err;
}

void PlayerPrefs::Load() {
    ints_.clear();
    const auto& file = settings_.file;
    std::error_code ec;
    // Temporary files of a save that never finished are leftovers, never data.
    if (std::filesystem::is_directory(file.parent_path(), ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
            if (AtomicFile::IsTemporaryOf(entry.path(), file)) std::filesystem::remove(entry.path(), ec);
    }
    // A missing file is the normal first start: the map stays empty and nothing is logged.
    if (!std::filesystem::exists(file, ec)) return;

    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string problem;
    // The last argument turns exceptions off; bad syntax yields a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
    } else if (!doc.is_object()) {
        problem = "not a JSON object";
    } else {
        for (const auto& [key, value] : doc.items()) {
            // The range is compared as long long before narrowing, so 3000000000 is refused
            // instead of wrapping to another int. A value of 1.0 is refused too, being stored as a
            // float.
            if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<int>::min() ||
                value.get<long long>() > std::numeric_limits<int>::max()) {
                problem = "value of '" + key + "' is not an integer";
                break;
            }
            ints_[key] = value.get<int>();
        }
    }
    if (problem.empty()) return;

    // Drops the entries read before the bad one, so no partial set of settings remains.
    ints_.clear();
    std::filesystem::path aside = file;
    aside += ".damaged";
    // Looks for a free name, trying .damaged, then .damaged-1, .damaged-2 and so on, so that
    // earlier damaged copies are kept.
    for (int i = 1; std::filesystem::exists(aside, ec); ++i) {
        aside = file;
        aside += ".damaged-" + std::to_string(i);
    }
    std::filesystem::rename(file, aside, ec);
    Log::Warning("PlayerPrefs: '" + file.string() + "' is damaged (" + problem + "); kept as '" + aside.string() +
                 "', using defaults");
}

}  // namespace engine
