#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// Receives every log line; Write may be called from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

/// Process-wide log: lines go to stderr ("[info] ...") and to every added sink. Stderr shows at most
/// kConsoleLineLimit characters (UTF-8 code points) of a message, followed by
/// " … (N more characters)", and only lines from its level up; sinks always get every line whole.
class Log {
public:
    static constexpr std::size_t kConsoleLineLimit = 2000;

    /// "info", "warning", "error".
    static const char* LevelName(LogLevel level);

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const LogSink* sink);
    /// Stderr output is on by default; QUILLO_LOG_QUIET=1 in the environment turns it off.
    static void SetStderrEnabled(bool enabled);
    /// Lines below level do not reach stderr (default: every line).
    static void SetStderrLevel(LogLevel level);
};

}  // namespace engine
