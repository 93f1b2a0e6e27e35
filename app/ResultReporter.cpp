/*
 * Polls the driver and carries each level through three phases: a newly seen level starts as
 * Running, crossing the goal line makes it Finishing, and a death or a completed fill yields its
 * single result and leaves it Reported until another level object appears. The result is gathered
 * piecemeal in current_: the name on loading, time and crayon when the ride ends, the coloured
 * share when the fill is done. That share is computed on the CPU by laying the finish's stroke
 * over its mask pixel by pixel.
 */
#include "app/ResultReporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "drawing/MaskRenderer.h"
#include "drawing/PathRenderer.h"
#include "game/FillingGame.h"
#include "game/Level.h"
#include "game/LossReason.h"
#include "game/Main.h"
#include "game/Me.h"

namespace {

// The longest fixed float with one decimal takes 42 characters, so the buffer holds any value.
// Example: 31.44 becomes "31.4".
std::string OneDecimal(float value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Projects p onto the line and clamps to the ends: for a (0, 0), b (4, 0), p (5, 1), t is 1.25,
// becomes 1, and the result is 2. A segment of length zero gives the distance to a, which lone
// points rely on.
float SquaredDistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    float t = length2 > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Vec2 d{p.x - (a.x + ab.x * t), p.y - (a.y + ab.y * t)};
    return d.x * d.x + d.y * d.y;
}

}  // namespace

std::string ResultReporter::Result::Line() const {
    std::string line = "level " + std::to_string(number) + " " + levelName + ": ";
    if (cleared)
        return line + "cleared in " + OneDecimal(seconds) + " s, crayon left " + OneDecimal(crayonLeft) +
               ", coloured " + std::to_string(static_cast<long>(std::lround(colouredPercent))) + " %";
    // The reason is derived from the crayon length at death alone; no cause is stored.
    return line + "lost (" + std::string(LossReasonName(LossReasonOf(crayonLeft))) + ") after " + OneDecimal(seconds) +
           " s";
}

ResultReporter::ResultReporter(const Main& main) : main_(&main) {}

std::optional<ResultReporter::Result> ResultReporter::Poll() {
    const Main* main = main_.Get();
    const Level* level = main ? main->CurrentLevel() : nullptr;
    if (!level) return std::nullopt;
    // Compares objects, not indices, so the same index loaded again as a new object starts a new
    // run.
    if (level != level_.Get()) {
        level_ = level;
        phase_ = Phase::Running;
        current_ = {};
        const int index = main->LevelIndex();
        const auto& names = main->LevelNames();
        current_.levelName =
            index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : "?";
        // The very first level follows no result, so it leaves the flag false.
        if (count_ > 0) nextLevelLoaded_ = true;
    }
    const TickOutcome& tick = main->LastTick();
    if (phase_ == Phase::Running) {
        // Dead first, as the driver decides.
        if (tick.dead || tick.beyondGoalLine) {
            // Taken in the frame the ride ends, because a clear is returned only in a later frame,
            // when the finish has used the crayon up.
            current_.seconds = level->Time();
            current_.crayonLeft = level->Me().CrayonLength();
        }
        if (tick.dead) return Finish(false);
        // The finish is first examined in the next call; from here on a death no longer counts.
        if (tick.beyondGoalLine) phase_ = Phase::Finishing;
    } else if (phase_ == Phase::Finishing) {
        const FillingGame& game = main->Finish();
        if (game.FillReady() && game.CrayonLeft() <= 0.0f) {
            // Must precede Finish(), which returns a copy of current_.
            current_.colouredPercent = FinishColouredPercent();
            return Finish(true);
        }
    }
    return std::nullopt;
}

ResultReporter::Result ResultReporter::Finish(bool cleared) {
    phase_ = Phase::Reported;
    nextLevelLoaded_ = false;
    current_.cleared = cleared;
    current_.number = ++count_;
    return current_;
}

float ResultReporter::FinishColouredPercent() const {
    const FillingGame& game = main_->Finish();
    const MaskRenderer& mask = game.Mask();
    const PathRenderer& stroke = game.Stroke();
    // The pixel step is measured between pixels (0, 0) and (1, 1), so both sides need at least two
    // pixels.
    if (!mask.GetMask() || mask.MaskWidth() < 2 || mask.MaskHeight() < 2) return 0.0f;
    const engine::Vec3 first = mask.PixelCenter(0, 0);
    const engine::Vec3 next = mask.PixelCenter(1, 1);
    return ColouredPercent(*mask.GetMask(), mask.MaskWidth(), mask.MaskHeight(), {first.x, first.z},
                           {next.x - first.x, next.z - first.z}, stroke.GetPositions(), stroke.GetColors(),
                           stroke.width);
}

// Marks each enclosed pixel at most once, so crossing or overlapping strokes don't count twice.
float ResultReporter::ColouredPercent(std::span<const std::uint8_t> mask, int width, int height,
                                      engine::Vec2 firstPixel, engine::Vec2 pixelSize,
                                      std::span<const engine::Vec3> points, std::span<const engine::Rgba8> colors,
                                      float strokeWidth) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The negated comparisons also reject NaN, and the size check keeps every later index inside
    // the mask.
    if (width < 1 || height < 1 || mask.size() != pixels || !(pixelSize.x > 0.0f) || !(pixelSize.y > 0.0f)) return 0.0f;
    const std::size_t enclosed = static_cast<std::size_t>(std::count(mask.begin(), mask.end(), std::uint8_t{0}));
    if (enclosed == 0) return 0.0f;
    std::vector<std::uint8_t> covered(pixels, 0);
    const float radius = strokeWidth * 0.5f;
    const auto column = [&](float x) { return (x - firstPixel.x) / pixelSize.x; };
    const auto row = [&](float z) { return (z - firstPixel.y) / pixelSize.y; };
    const auto stamp = [&](engine::Vec2 a, engine::Vec2 b) {
        // The box is rounded outwards and cut to the mask; one wholly outside gives empty loops.
        // With first pixel 0, step 0.5, radius 0.3 and a point at x = 1, columns 1 to 3 are tried,
        // and the distance test then keeps only column 2.
        const int x0 = std::max(0, static_cast<int>(std::floor(column(std::min(a.x, b.x) - radius))));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(column(std::max(a.x, b.x) + radius))));
        const int z0 = std::max(0, static_cast<int>(std::floor(row(std::min(a.y, b.y) - radius))));
        const int z1 = std::min(height - 1, static_cast<int>(std::ceil(row(std::max(a.y, b.y) + radius))));
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                const std::size_t i =
                    static_cast<std::size_t>(ix) + static_cast<std::size_t>(iz) * static_cast<std::size_t>(width);
                if (mask[i] != 0 || covered[i]) continue;
                const engine::Vec2 p{firstPixel.x + static_cast<float>(ix) * pixelSize.x,
                                     firstPixel.y + static_cast<float>(iz) * pixelSize.y};
                if (SquaredDistanceToSegment(p, a, b) <= radius * radius) covered[i] = 1;
            }
    };
    const std::size_t n = std::min(points.size(), colors.size());
    const auto visible = [&](std::size_t i) { return colors[i].a > 0; };
    for (std::size_t i = 0; i < n; ++i) {
        if (!visible(i)) continue;
        const engine::Vec2 a{points[i].x, points[i].z};
        // With points 0, 1 and 3 of five visible, 0 stamps the stretch to 1, 1 stamps nothing as
        // it is already that stretch's end, and 3 stamps a dot.
        if (i + 1 < n && visible(i + 1)) {
            stamp(a, {points[i + 1].x, points[i + 1].z});
        } else if (i == 0 || !visible(i - 1)) {
            stamp(a, a);
        }
    }
    const std::size_t count = static_cast<std::size_t>(std::count(covered.begin(), covered.end(), std::uint8_t{1}));
    return 100.0f * static_cast<float>(count) / static_cast<float>(enclosed);
}
