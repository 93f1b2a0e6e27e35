#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

/// Runs the game's executable in a folder of its own (data folder, recordings, screenshots), removed
/// afterwards, on the small test levels with the small, fast settings.
class GameRunTest : public ::testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string out;
        std::string err;
        std::vector<std::string> Lines() const {
            std::vector<std::string> lines;
            std::istringstream in(out);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            return lines;
        }
    };

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("quillo-app-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_ / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::filesystem::path Source(const std::string& relative) {
        return std::filesystem::path(QUILLO_SOURCE_DIR) / relative;
    }
    static std::string Quoted(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    /// The headless autoplay arguments on the test levels (the shipped ones when content is empty),
    /// then extra.
    std::vector<std::string> Headless(std::vector<std::string> extra,
                                      const std::string& content = "tests/app/content") const {
        std::vector<std::string> args{"--headless", "--dt",       "0.033333335",           "--width", "180", "--height",
                                      "320",        "--data-dir", (dir_ / "data").string()};
        if (!content.empty()) args.insert(args.end(), {"--assets-overlay", Source(content).string()});
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    Run Start(const std::vector<std::string>& args, const std::string& environment = "") const {
        const std::filesystem::path errFile = dir_ / "stderr.txt";
        // The run's log lines are what these tests read, whatever the suite's own logging is set to.
        std::string command = "QUILLO_LOG_QUIET= " + environment + " " + Quoted(QUILLO_EXECUTABLE);
        for (const std::string& arg : args) command += " " + Quoted(arg);
        command += " 2>" + Quoted(errFile.string());
        Run run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errFile);
        run.err.assign(std::istreambuf_iterator<char>(err), {});
        return run;
    }

    std::string ReadData(const std::string& name) const {
        std::ifstream in(dir_ / "data" / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
};
