/*
 * Keeps the process-wide paths, the save handler and the target frame rate in one AppState. Path
 * lookups try the override first, then the environment, then a default. The mutex guards the
 * overrides and the handler; the frame rate is atomic and is read and set without it.
 */
#include "platform/core/Application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

struct AppState {
    std::mutex mutex;
    std::optional<std::filesystem::path> dataOverride;
    std::optional<std::filesystem::path> rootOverride;
    std::function<void()> dataSaved;
    std::atomic<int> targetFrameRate{-1};
};

// Built on the first call, so code that runs during static initialization can use it too, and C++
// makes that first construction thread-safe.
AppState& State() {
    static AppState state;
    return state;
}

std::optional<std::filesystem::path> FromEnv(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so the search moves on to the next
    // choice.
    if (v && *v) return std::filesystem::path(v);
    return std::nullopt;
}

}  // namespace

std::filesystem::path Application::PersistentDataPath() {
    std::optional<std::filesystem::path> dir;
    {
        std::lock_guard lock(State().mutex);
        dir = State().dataOverride;
    }
    if (!dir) dir = FromEnv("QUILLO_DATA_DIR");
    if (!dir) {
        if (auto xdg = FromEnv("XDG_DATA_HOME")) dir = *xdg / "quillo";
    }
    if (!dir) {
        auto home = FromEnv("HOME");
        dir = (home ? *home : std::filesystem::temp_directory_path()) / ".local" / "share" / "quillo";
    }
    // With ec the call reports a failure without throwing; the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    return *dir;
}

void Application::SetDataDirectoryOverride(std::optional<std::filesystem::path> dir) {
    std::lock_guard lock(State().mutex);
    State().dataOverride = std::move(dir);
}

std::filesystem::path Application::ProjectRoot() {
    {
        std::lock_guard lock(State().mutex);
        if (State().rootOverride) return *State().rootOverride;
    }
    if (auto env = FromEnv("QUILLO_ROOT")) return *env;
    return std::filesystem::path(QUILLO_DEFAULT_ROOT);
}

void Application::SetProjectRootOverride(std::optional<std::filesystem::path> dir) {
    std::lock_guard lock(State().mutex);
    State().rootOverride = std::move(dir);
}

void Application::SetDataSavedHandler(std::function<void()> handler) {
    std::lock_guard lock(State().mutex);
    State().dataSaved = std::move(handler);
}

void Application::DataSaved() {
    // The handler is copied under the lock and called outside it: the mutex is not recursive, so a
    // handler that asks for PersistentDataPath would otherwise lock it twice.
    std::function<void()> handler;
    {
        std::lock_guard lock(State().mutex);
        handler = State().dataSaved;
    }
    if (handler) handler();
}

int Application::TargetFrameRate() { return State().targetFrameRate.load(); }

void Application::SetTargetFrameRate(int fps) { State().targetFrameRate.store(fps); }

}  // namespace engine
