/*
 * Sends each message to stderr, subject to a switch and a minimum level, and then to the
 * registered sinks. The sink list and stderr settings are shared by the whole process behind one
 * mutex. LogCapture registers a sink for its own lifetime, which stores lines under a separate
 * mutex, and its queries work on copies of them.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/LogCapture.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    // The variable is read once, when the state is first used, and only the exact value "1" turns
    // stderr off.
    bool stderrEnabled = [] {
        const char* quiet = std::getenv("QUILLO_LOG_QUIET");
        return !(quiet && std::strcmp(quiet, "1") == 0);
    }();
    LogLevel stderrLevel = LogLevel::Info;
};

LogState& State() {
    // Built on first use, so logging also works from static initialisers in other source files.
    static LogState state;
    return state;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx: in C3 A9, A9 matches and C3
// does not.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void WriteToStderr(LogLevel level, std::string_view message) {
    std::size_t more = 0;
    std::size_t cut = 0;
    // A message of at most the limit in bytes cannot have more characters than that.
    if (message.size() > Log::kConsoleLineLimit) {
        // Each pass takes one whole character, so the cut never splits one. With a limit of 3,
        // "aébc" (5 bytes) moves cut through 1, 3 and 4, leaving "c" and more = 1.
        for (std::size_t kept = 0; cut < message.size() && kept < Log::kConsoleLineLimit; ++kept) {
            ++cut;
            while (cut < message.size() && IsContinuationByte(message[cut])) ++cut;
        }
        const std::string_view rest = message.substr(cut);
        more = static_cast<std::size_t>(
            std::count_if(rest.begin(), rest.end(), [](char c) { return !IsContinuationByte(c); }));
    }
    // Also reached by a text over the limit in bytes but not in characters, which is printed
    // whole.
    if (more == 0)
        std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(message.size()), message.data());
    else
        std::fprintf(stderr, "[%s] %.*s \u2026 (%zu more characters)\n", Log::LevelName(level), static_cast<int>(cut),
                     message.data(), more);
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Sinks are called from this copy after the lock is released, so a sink may itself log or
        // add and remove sinks without deadlock. A sink removed meanwhile can still get this
        // message, and the copy keeps it alive.
        sinks = s.sinks;
        if (s.stderrEnabled && level >= s.stderrLevel) WriteToStderr(level, message);
    }
    for (auto& sink : sinks) sink->Write(level, message);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const LogSink* sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [&](const auto& s) { return s.get() == sink; }),
                sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = level;
}

class LogCapture::Sink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override {
        std::lock_guard lock(mutex);
        // The text is copied because the view need not outlive the call.
        lines.push_back({level, std::string(message)});
    }
    mutable std::mutex mutex;
    std::vector<LogCapture::Line> lines;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { Log::AddSink(sink_); }

LogCapture::~LogCapture() { Log::RemoveSink(sink_.get()); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->lines;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    // Iterates over a snapshot, so lines logged meanwhile are not seen. The level must match
    // exactly, not merely be at least as severe.
    for (auto& line : Lines())
        if (line.level == level) out.push_back(line.message);
    return out;
}

std::size_t LogCapture::Count(LogLevel level) const { return Messages(level).size(); }

std::size_t LogCapture::CountContaining(std::string_view part) const {
    std::size_t n = 0;
    for (auto& line : Lines())
        if (line.message.find(part) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(sink_->mutex);
    sink_->lines.clear();
}

}  // namespace engine
