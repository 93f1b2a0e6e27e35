#pragma once

#include <string>
#include <vector>

#include "tests/levels/LevelSurvey.h"

/// The rules every committed level must pass. Each check returns one message per fault, naming the
/// level, the rule and the place ("Level2: crossing at (12.0, -4.5): clearance 3.1 < 6.7 needed").
class LevelRules {
public:
    struct Tuning {
        /// The rider's forward speed (units/s) and crayon wear per unit on the floor, from the Main scene.
        float zSpeed = 9.0f;
        float shorteningSpeed = 0.02f;
        /// The mask camera's height and clip planes, from the finish rig.
        float maskCameraY = 10.0f;
        float maskNear = 0.1f;
        float maskFar = 60.0f;
    };
    /// A place where the centre line crosses itself in plan: the upper and lower pass.
    struct Crossing {
        float x = 0.0f;
        float z = 0.0f;
        int upper = 0;
        int lower = 0;
        /// Angle between the two passes in plan, degrees (90 = square).
        float angle = 0.0f;
    };

    static constexpr float kGravity = 9.81f;
    /// The figure standing on the crayon's top.
    static constexpr float kFigureHeight = 1.7f;
    /// A crayon starts one unit long.
    static constexpr float kStartLength = 1.0f;
    static constexpr float kMinRunSeconds = 20.0f;
    static constexpr float kMaxRunSeconds = 60.0f;
    /// Longest flight over a gap, and the height the rider must keep over the far side's surface.
    static constexpr float kMaxGapSeconds = 0.8f;
    static constexpr float kLandingMargin = 0.3f;
    /// A gap lies on a straight: the road turns at most this much across it (degrees), and a rider
    /// leaving anywhere up to kGapEdgeMargin inside either edge, flying straight on, touches down at
    /// least kGapEdgeMargin inside the landing road's edge.
    static constexpr float kMaxGapTurnDegrees = 8.0f;
    static constexpr float kGapEdgeMargin = 1.0f;
    /// Largest difference in height along the whole route: the finish shows it from above on a
    /// flat paper, and stretches at very different heights no longer line up with the outline.
    static constexpr float kMaxHeightRange = 30.0f;
    /// The rider dies this far below the road's centre line.
    static constexpr float kDeathDepth = 1.0f;
    /// Crayon left at every point of the ideal line, and at the goal for the finish.
    static constexpr float kMinCrayon = 0.25f;
    static constexpr float kMinCrayonAtGoal = 1.0f;
    /// Road after the goal, so the rider does not fall off while the finish begins.
    static constexpr float kMinRunOut = 20.0f;
    /// Longest time the rider may spend under an upper stretch.
    static constexpr float kMaxHiddenSeconds = 1.5f;
    /// Smallest enclosed area worth colouring, and the least the largest one must have (units²).
    static constexpr float kMinPieceArea = 60.0f;
    static constexpr float kMinLargestArea = 800.0f;

    explicit LevelRules(const Tuning& tuning) : tuning_(tuning) {}

    /// Where the centre line crosses itself in plan, in route order of the upper pass.
    static std::vector<Crossing> FindCrossings(const LevelSurvey& survey);

    /// At least one crossing; crossings apart from each other and steep enough that the rider is
    /// not hidden long; wherever two stretches overlap in plan, the lower passes under the upper
    /// with room for the tallest crayon the items before it allow, the figure and the slab.
    std::vector<std::string> CheckCrossings(const LevelSurvey& survey) const;
    /// The whole route, slab included, inside the mask camera's clip range and below it, and no
    /// more than kMaxHeightRange from its highest to its lowest point.
    std::vector<std::string> CheckHeights(const LevelSurvey& survey) const;
    /// Every gap is short and on a straight; a rider at the tuned speed, falling from anywhere
    /// across its edge, lands on the far side inside its edges and never drops a unit below the
    /// centre line on the way.
    std::vector<std::string> CheckGaps(const LevelSurvey& survey) const;
    /// Items and the goal on the floor; the crayon, collecting every item, lasts to the goal with
    /// some left; road after the goal; the run lasts 20 to 60 s at the tuned speed.
    std::vector<std::string> CheckRun(const LevelSurvey& survey) const;
    /// The areas the route's outline encloses (units², one per connected piece of the mask): one
    /// large enough, none a sliver.
    static std::vector<std::string> CheckEnclosedAreas(const std::string& level, const std::vector<float>& areas);

    /// 1 + the items placed up to the given sample: the longest the crayon can be there.
    static float TallestCrayon(const LevelSurvey& survey, int sample);

private:
    /// A fault when a rider leaving the gap's edge anywhere across it, flying straight on at these
    /// speeds, touches down too near the landing road's edge or beside it; else empty.
    static std::string CheckLanding(const LevelSurvey& survey, int edge, int landing, float planSpeed, float riseSpeed);

    Tuning tuning_;
};
