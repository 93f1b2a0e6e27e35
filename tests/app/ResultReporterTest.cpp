#include "app/ResultReporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ResultReporterTest, LinesReadAsTheyArePrinted) {
    ResultReporter::Result cleared{3, "Level2", true, 31.44f, 2.25f, 54.5f};
    EXPECT_EQ(cleared.Line(), "level 3 Level2: cleared in 31.4 s, crayon left 2.2, coloured 55 %");
    ResultReporter::Result fell{4, "Level3", false, 12.0f, 0.4f, 0.0f};
    EXPECT_EQ(fell.Line(), "level 4 Level3: lost (fell off) after 12.0 s");
    ResultReporter::Result usedUp{5, "Level3", false, 20.46f, 0.0f, 0.0f};
    EXPECT_EQ(usedUp.Line(), "level 5 Level3: lost (crayon used up) after 20.5 s");
}

// A 10 x 10 mask of one-unit pixels (centres at 0.5 .. 9.5) whose 8 x 8 middle is enclosed.
class ColouredPercentTest : public ::testing::Test {
protected:
    ColouredPercentTest() : mask_(100, 1) {
        for (int z = 1; z < 9; ++z)
            for (int x = 1; x < 9; ++x) mask_[static_cast<std::size_t>(x + z * 10)] = 0;
    }
    float Percent(const std::vector<engine::Vec3>& points, const std::vector<engine::Rgba8>& colors,
                  float width) const {
        return ResultReporter::ColouredPercent(mask_, 10, 10, {0.5f, 0.5f}, {1, 1}, points, colors, width);
    }

    std::vector<std::uint8_t> mask_;
    const engine::Rgba8 red_{255, 0, 0, 255};
    const engine::Rgba8 clear_{0, 0, 0, 0};
};

TEST_F(ColouredPercentTest, CountsEnclosedPixelsUnderTheVisibleStrokeOnly) {
    EXPECT_FLOAT_EQ(Percent({}, {}, 2), 0.0f);
    // Across the mask at z = 5, two units wide: the enclosed pixels of rows 4 and 5, 16 of 64.
    EXPECT_FLOAT_EQ(Percent({{-5, 0, 5}, {15, 0, 5}}, {red_, red_}, 2.0f), 25.0f);
    // The same stretch toward a transparent point fades out: not counted.
    EXPECT_FLOAT_EQ(Percent({{-5, 0, 5}, {15, 0, 5}}, {red_, clear_}, 2.0f), 0.0f);
    // A lone coloured point covers a disc: the four pixels around (5, 5) within 0.75.
    EXPECT_FLOAT_EQ(Percent({{5, 0, 5}}, {red_}, 1.5f), 100.0f * 4 / 64);
    // Masked pixels never count, however wide the stroke: all 64 enclosed ones, no more.
    EXPECT_FLOAT_EQ(Percent({{-50, 0, 5}, {50, 0, 5}}, {red_, red_}, 100.0f), 100.0f);
}

TEST_F(ColouredPercentTest, NothingEnclosedOrAMismatchedMaskIsZero) {
    const std::vector<std::uint8_t> full(100, 1);
    EXPECT_FLOAT_EQ(
        ResultReporter::ColouredPercent(full, 10, 10, {0.5f, 0.5f}, {1, 1}, std::vector<engine::Vec3>{{5, 0, 5}},
                                        std::vector<engine::Rgba8>{red_}, 4),
        0.0f);
    EXPECT_FLOAT_EQ(
        ResultReporter::ColouredPercent(mask_, 10, 9, {0.5f, 0.5f}, {1, 1}, std::vector<engine::Vec3>{{5, 0, 5}},
                                        std::vector<engine::Rgba8>{red_}, 4),
        0.0f);
}

}  // namespace
