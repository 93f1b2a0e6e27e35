/*
 * Builds the path before opening the file from it, so the member order matters, and prints it only
 * if opened.
 */
#include "app/AppLog.h"

#include <cstdio>

#include "platform/core/Application.h"

AppLog::AppLog(engine::LogLevel terminalLevel)
    : path_(engine::Application::PersistentDataPath() / "quillo.log"),
      file_(path_) {
    engine::Log::SetStderrLevel(terminalLevel);
    if (file_.IsOpen()) std::fprintf(stderr, "quillo: the log is in %s\n", path_.string().c_str());
}
