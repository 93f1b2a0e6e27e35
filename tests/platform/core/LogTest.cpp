/*
 * Checks that one log message reaches three places in different shapes: stderr gets a shortened,
 * level-filtered copy, while a capture and the log file get the full text. The stderr settings are
 * static on Log and outlast a test, so a changed level has to be put back. Captures and log files
 * work by lifetime: they must exist before the message is logged.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/LogCapture.h"
#include "platform/core/LogFile.h"

namespace engine {
namespace {

// Counts units, not bytes: 2000 times "を" is 6000 bytes of UTF-8 but 2000 characters.
std::string Repeat(std::string_view unit, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += unit;
    return s;
}

TEST(LogTest, StderrShortensOverlongLinesWhileSinksGetThemWhole) {
    const std::string a2000 = Repeat("a", Log::kConsoleLineLimit);
    struct Case {
        std::string message;
        std::string printed;
    };
    // The later cases spell out 1999 and 2000, so they hold only while kConsoleLineLimit is 2000.
    const Case cases[] = {
        {"short", "[info] short\n"},
        {a2000, "[info] " + a2000 + "\n"},
        {a2000 + "b", "[info] " + a2000 + " \u2026 (1 more characters)\n"},
        {a2000 + Repeat("b", 1'000'000), "[info] " + a2000 + " \u2026 (1000000 more characters)\n"},
        // Characters are UTF-8 code points: the cut never splits one, and the rest counts them.
        {Repeat("a", 1999) + "を待て", "[info] " + Repeat("a", 1999) + "を \u2026 (2 more characters)\n"},
        {Repeat("を", 2000), "[info] " + Repeat("を", 2000) + "\n"},
    };
    Log::SetStderrEnabled(true);
    for (const Case& c : cases) {
        // A new capture per case, so the check for a single line counts this message alone.
        LogCapture capture;
        testing::internal::CaptureStderr();
        Log::Info(c.message);
        const std::string printed = testing::internal::GetCapturedStderr();
        // The tail holds the count; a failing 1 MB line is not worth printing whole.
        EXPECT_TRUE(printed == c.printed)
            << c.message.size() << " bytes, printed " << printed.size() << ", ending \""
            << printed.substr(printed.size() - std::min<std::size_t>(printed.size(), 40)) << "\"";
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].message, c.message);
    }
}

TEST(LogTest, StderrShowsLinesFromItsLevelUpWhileSinksAndTheLogFileGetEveryLineWhole) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quillo-log-" + std::to_string(::getpid()) + ".log");
    // The temporary stream closes at the end of the statement, before LogFile opens the path. The
    // final comparison lacks this text, so opening must replace old content.
    std::ofstream(file) << "a previous run\n";
    const std::string longLine = Repeat("x", Log::kConsoleLineLimit + 10) + "\nsecond row";
    std::string printed;
    {
        Log::SetStderrEnabled(true);
        Log::SetStderrLevel(LogLevel::Warning);
        LogCapture capture;
        const LogFile logFile(file);
        ASSERT_TRUE(logFile.IsOpen());
        testing::internal::CaptureStderr();
        Log::Info(longLine);
        Log::Warning("careful");
        Log::Error("broken");
        printed = testing::internal::GetCapturedStderr();
        Log::SetStderrLevel(LogLevel::Info);
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
    // The block's end has destroyed logFile, so this line must be absent from the file read below.
    Log::Info("after the file is closed");
    EXPECT_EQ(printed, "[warning] careful\n[error] broken\n");
    std::ifstream in(file);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written, "[info] " + longLine + "\n[warning] careful\n[error] broken\n");
    std::filesystem::remove(file);

    LogCapture capture;
    // The path's parent was just removed, so opening fails. The capture comes first to catch the
    // warning from the constructor.
    const LogFile nowhere(file / "no-such-folder" / "quillo.log");
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"Log: cannot write the log file '" +
                                       (file / "no-such-folder" / "quillo.log").string() + "'"});
}

}  // namespace
}  // namespace engine
