#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/PointerFeed.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "road/DynamicRoad.h"
#include "road/RouteLengths.h"

class FillingGame;
class Level;
class Main;

/// Tuning of the autoplay bot.
struct AutoplayBotSettings {
    /// World units ahead along the road of the point the bot steers for.
    float lookAhead = 8.0f;
    /// 1 asks for the sideways speed that meets the aim point on arrival; more turns in earlier.
    float gain = 1.6f;
    /// Largest sideways speed the bot asks for, world units per second.
    float maxSideSpeed = 9.0f;
    /// Crayon items further ahead than this (world units) are not steered for.
    float itemReach = 20.0f;
    /// An item's line is kept this far (world units) inside the road's edge.
    float edgeMargin = 1.2f;
    /// From this far (world units along the road) before a gap the bot steers for the road's centre
    /// and leaves items alone; over the gap it holds the finger still, so the rider flies straight.
    float gapApproach = 15.0f;
    /// Share of the screen width kept free at each side: the finger is lifted there and pressed
    /// again in the middle.
    float screenMargin = 0.12f;
    /// Finish: rows of the colouring this many stroke widths apart, dragged at this many stroke
    /// widths per second.
    float rowSpacing = 0.6f;
    float dragSpeed = 12.0f;
};

/// Plays the game through the pointer alone, as a player would, with one finger (pointer 0). On the
/// road it moves the finger sideways by the amount that gives the sideways speed it wants: toward
/// the road's centre a look-ahead distance ahead (the road's own queries), or toward the next crayon
/// item within reach along the road so that there is crayon for the finish; before a gap (a road
/// point's isEnd) it centres and then flies straight over it. In the finish it drags a serpentine
/// over the enclosed areas of the mask until the crayon is used up. It reads the scene and never
/// changes it.
class AutoplayBot final : public PointerFeed::Source {
public:
    explicit AutoplayBot(const Main& main, AutoplayBotSettings settings = {});

    void Frame(std::int64_t frame, std::vector<PointerFeed::Event>& eventsOut) override;

private:
    using Events = std::vector<PointerFeed::Event>;

    void Steer(const Level& level, Events& out);
    /// The point on the road the bot steers for.
    engine::Vec3 AimPoint(const Level& level, bool nearGap) const;
    /// Learns the road's route lengths and gaps, once per level.
    void Survey(const Level& level);
    /// How the rider stands to the next gap: 0 far from any, 1 approaching one, 2 over it.
    int GapState(const Level& level) const;
    void Colour(const FillingGame& game, Events& out);
    /// Strokes along rows over the enclosed pixels that the paper shows (not under the road), every
    /// other row reversed; pass shifts the rows by half a spacing, so that a second pass fills
    /// between the first one's rows.
    void PlanStrokes(const FillingGame& game, int pass);
    /// The next stroke, or the first of the next pass after the last one.
    void NextStroke(const FillingGame& game);
    void MoveTo(engine::Vec2 position, Events& out);
    void Lift(Events& out);

    engine::Ref<const Main> main_;
    AutoplayBotSettings settings_;
    bool down_ = false;
    engine::Vec2 pointer_{};
    struct Stroke {
        engine::Vec3 from;
        engine::Vec3 to;
    };
    engine::Ref<const Level> plannedFor_;
    RouteLengths route_;
    std::vector<Stroke> strokes_;
    int pass_ = 0;
    std::size_t strokeIndex_ = 0;
    float strokeDistance_ = 0.0f;
    bool warnedNothingToColour_ = false;
};
