#pragma once

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/LogFile.h"

/// What a player's terminal shows of the log: every line goes whole into "quillo.log" in the data
/// folder (started afresh each run; its path is printed once on stderr), and the terminal shows
/// only the lines from terminalLevel up. Lives as long as the run.
class AppLog {
public:
    /// After the data folder is settled (Application::SetDataDirectoryOverride).
    explicit AppLog(engine::LogLevel terminalLevel);

private:
    std::filesystem::path path_;
    engine::LogFile file_;
};
