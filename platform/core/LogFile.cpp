/*
 * Copies each log line into a file through a private sink that the log shares with this object.
 * The constructor registers the sink and the destructor removes it.
 */
#include "platform/core/LogFile.h"

#include <fstream>
#include <mutex>
#include <string_view>

#include "platform/core/Log.h"

namespace engine {

class LogFile::Sink final : public LogSink {
public:
    explicit Sink(const std::filesystem::path& file) : out(file, std::ios::out | std::ios::trunc | std::ios::binary) {}
    void Write(LogLevel level, std::string_view message) override {
        // Lines may arrive from several threads; the lock keeps one line's pieces together.
        std::lock_guard lock(mutex);
        out << '[' << Log::LevelName(level) << "] " << message << '\n';
        out.flush();
    }
    std::mutex mutex;
    std::ofstream out;
};

LogFile::LogFile(const std::filesystem::path& file) : sink_(std::make_shared<Sink>(file)) {
    // A sink that failed to open is never registered.
    if (!sink_->out) {
        Log::Warning("Log: cannot write the log file '" + file.string() + "'");
        return;
    }
    Log::AddSink(sink_);
}

LogFile::~LogFile() { Log::RemoveSink(sink_.get()); }

bool LogFile::IsOpen() const { return static_cast<bool>(sink_->out); }

}  // namespace engine
