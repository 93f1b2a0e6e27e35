#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/RegisterAllTypes.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

/// The main() of a benchmark program that plays the Main scene: a data folder of its own under the
/// temporary folder, and no log on the terminal (each fresh scene's lines would swamp the report).
inline int RunMainSceneBenchmarks(int argc, char** argv, const char* dataFolderName) {
    engine::Log::SetStderrEnabled(false);
    engine::Application::SetDataDirectoryOverride(std::filesystem::temp_directory_path() / dataFolderName);
    RegisterAllTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
