#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

/// Collects log lines while it lives (tests).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Messages(LogLevel level) const;
    std::size_t Count(LogLevel level) const;
    /// Lines of any level whose text contains part.
    std::size_t CountContaining(std::string_view part) const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
