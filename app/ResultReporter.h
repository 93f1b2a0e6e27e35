#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

class Level;
class Main;

/// Watches the driver after every frame and turns each level result into one line:
///
///     level 3 Level2: cleared in 31.4 s, crayon left 2.3, coloured 54 %
///     level 4 Level3: lost (fell off) after 12.0 s
///     level 5 Level3: lost (crayon used up) after 20.5 s
///
/// A run is lost when the rider is dead before it is past the goal line (the driver's own order);
/// a clear is final when the finish's crayon is used up. The time is the level's clock when the run
/// ended (death or goal line), the crayon left is the ridden crayon's length at the goal line.
class ResultReporter {
public:
    struct Result {
        /// Counts results from 1.
        int number = 0;
        std::string levelName;
        bool cleared = false;
        float seconds = 0.0f;
        float crayonLeft = 0.0f;
        float colouredPercent = 0.0f;
        std::string Line() const;
    };

    explicit ResultReporter(const Main& main);

    /// After each frame: the result that became final in it, if any.
    std::optional<Result> Poll();
    int ResultCount() const { return count_; }
    /// A level has been loaded since the last result, so everything the result leads to (a clear's
    /// stored index) is done.
    bool NextLevelLoaded() const { return nextLevelLoaded_; }

    /// Percent of the mask's enclosed pixels (0 entries) whose centres lie within half a width of
    /// the visible stroke: the stretches between two coloured points and lone coloured points.
    /// firstPixel is the world x, z of pixel (0, 0)'s centre, pixelSize the step to the next pixel.
    static float ColouredPercent(std::span<const std::uint8_t> mask, int width, int height, engine::Vec2 firstPixel,
                                 engine::Vec2 pixelSize, std::span<const engine::Vec3> points,
                                 std::span<const engine::Rgba8> colors, float strokeWidth);

private:
    enum class Phase { Running, Finishing, Reported };

    Result Finish(bool cleared);
    float FinishColouredPercent() const;

    engine::Ref<const Main> main_;
    engine::Ref<const Level> level_;
    Phase phase_ = Phase::Reported;
    Result current_;
    int count_ = 0;
    bool nextLevelLoaded_ = false;
};
