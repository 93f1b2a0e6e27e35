#pragma once

#include <filesystem>
#include <memory>

namespace engine {

/// Writes every log line whole ("[info] message") into a file while it lives, each line flushed
/// as it comes, so the file holds what a crash was preceded by. The file is started afresh.
class LogFile {
public:
    /// When the file cannot be written this is one warning naming it, and nothing more is written.
    explicit LogFile(const std::filesystem::path& file);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// Whether the file was opened.
    bool IsOpen() const;

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
