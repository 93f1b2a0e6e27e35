#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/LogCapture.h"

namespace engine {
namespace {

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

}  // namespace
}  // namespace engine
