#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/Rgba8.h"
#include "platform/render/Texture2D.h"
#include "tests/game/FinishFixture.h"

namespace {

using engine::Rgba8;
using engine::Vec3;

class FillingGameRenderTest : public FinishFixture {
protected:
    /// Half the z extent of the right loop's inside at x (before the road's width is taken off).
    static float LoopHalfHeight(float x) {
        const float sinS = x / 30.0f;
        return 24.0f * sinS * std::sqrt(1.0f - sinS * sinS);
    }

    /// A zigzag through the loop on the side of sign, one point about a unit from the next.
    std::vector<Vec3> Zigzag(float sign) const {
        std::vector<Vec3> points;
        bool up = true;
        for (float x = 7; x <= 25; x += 3.0f) {
            const float h = LoopHalfHeight(x) - 4.0f;
            for (int i = 0; i <= 8; ++i) {
                const float z = -h + 2.0f * h * static_cast<float>(up ? i : 8 - i) / 8.0f;
                points.push_back(OnCanvas(sign * x, z));
            }
            up = !up;
        }
        return points;
    }

    static bool Near(const Rgba8& a, const Rgba8& b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
};

TEST_F(FillingGameRenderTest, DragsColourTheLoopsInTheTipColour) {
    SetRiddenLength(4, 4.0f);
    ShowUntilReady();
    const float before = crayon_->Length();
    const Rgba8 tip = Rgba8::FromColor(crayon_->TipColor());
    Stroke(Zigzag(1));
    Stroke(Zigzag(-1));
    driver_.Step();
    EXPECT_LT(crayon_->Length(), before);
    EXPECT_GT(crayon_->Length(), 0.0f) << "the picture is taken before the crayon is used up";

    auto screen = driver_.CaptureScreen();
    const std::filesystem::path picture =
        std::filesystem::path(QUILLO_SOURCE_DIR) / "build" / "filling_game_finish.png";
    std::filesystem::create_directories(picture.parent_path());
    screen->SavePng(picture);

    // Inside the right loop the stroke shows the first tip colour over the paper.
    const engine::Vec2 inside = Pixel(OnCanvas(16, 0));
    EXPECT_TRUE(Near(screen->GetPixel(static_cast<int>(inside.x), static_cast<int>(inside.y)), tip, 12));
    // Outside the loops nothing was drawn: the paper shows.
    const engine::Vec2 outside = Pixel(OnCanvas(0, 18));
    const Rgba8 paper = screen->GetPixel(static_cast<int>(outside.x), static_cast<int>(outside.y));
    EXPECT_FALSE(Near(paper, tip, 60));
    EXPECT_GT(paper.r, 180);
    EXPECT_GT(paper.g, 180);
    EXPECT_GT(paper.b, 160);
}

}  // namespace
