#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

namespace {

// The test build defines NDEBUG, as every build the scripts make does: these must still stop.
TEST(AssertTest, BrokenInvariantsStopWithTheirMessageInThisBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)engine::Engine::Current(),
                 "Assertion failed: no engine on this thread: construct an engine::Engine first \\(gCurrent\\) at "
                 ".*Engine\\.cpp:[0-9]+");
    engine::FieldTable table;
    table.Add({"speed", nullptr});
    EXPECT_DEATH(table.Add({"speed", nullptr}), "Assertion failed: field described twice");
    EXPECT_EQ(table.Fields().size(), 1u);
    EXPECT_DEATH(table.MarkLastOptional(), "Assertion failed: only a reference field can be optional");
}

}  // namespace
