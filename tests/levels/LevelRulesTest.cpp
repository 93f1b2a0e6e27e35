/*
 * Checks the level rules against small routes made of straight pieces, so that a fault's place and
 * numbers can be worked out by hand. A route becomes a survey directly, with no road behind it,
 * and the survey goes to one check at a time. A loop that passes the survey checks is also the
 * base for broken routes, each changed so that a chosen check must complain with a known piece of
 * text. The last test instead builds curves and measures what they enclose through the level
 * fixture.
 */
#include "tests/levels/LevelRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/levels/LevelFixture.h"
#include "tests/levels/LevelSurvey.h"

namespace {

/// A survey along straight pieces between the given points, sampled every half unit; samples
/// whose arc lies in a gap range have no floor; items at the given arcs, the goal at goalArc.
struct Route {
    std::vector<engine::Vec3> points;
    float width = 8.0f;
    // Both ends are exclusive, so a sample exactly on an edge keeps its floor. The arcs follow the
    // sloping line, not its plan.
    std::vector<std::pair<float, float>> gaps;
    std::vector<float> itemArcs;
    float goalArc = 0.0f;

    // Needs at least one point. Each piece adds its start and inner samples but leaves its end to
    // the next piece, so no corner is doubled; the route's last point is added after the loop.
    LevelSurvey Survey() const {
        LevelSurvey survey;
        survey.name = "Test";
        survey.thickness = 0.6f;
        float arc = 0.0f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const engine::Vec3 step = points[i + 1] - points[i];
            // Rounding up keeps the spacing at or under half a unit. Two equal points give a count
            // of 0, so they add no sample and nothing is divided by zero.
            const int count = static_cast<int>(std::ceil(step.Length() / 0.5f));
            for (int k = 0; k < count; ++k) {
                LevelSurvey::Sample s;
                s.position = points[i] + step * (static_cast<float>(k) / static_cast<float>(count));
                s.arc = arc + step.Length() * static_cast<float>(k) / static_cast<float>(count);
                s.width = width;
                survey.samples.push_back(s);
            }
            arc += step.Length();
        }
        survey.samples.push_back({points.back(), width, arc, true});
        for (auto& s : survey.samples) {
            for (const auto& [from, to] : gaps) {
                if (s.arc > from && s.arc < to) s.onFloor = false;
            }
        }
        // Finds the first sample at or past the wanted arc, or the last one when the arc lies
        // beyond the end. It relies on arcs rising along the list.
        auto at = [&](float wanted) {
            int k = 0;
            while (k + 1 < static_cast<int>(survey.samples.size()) && survey.samples[k].arc < wanted) ++k;
            return k;
        };
        for (float a : itemArcs) survey.items.push_back({"Item", survey.samples[at(a)].position, at(a)});
        survey.goals.push_back({"Goal", survey.samples[at(goalArc)].position, at(goalArc)});
        return survey;
    }
};

/// Runs north 60, loops round to the west across its own start and runs on west: one square
/// crossing at (0, 20), the loop 100 units long, descending by `drop` per unit.
Route Loop(float drop) {
    Route r;
    // The pieces are 60, 30, 40 and 150 long in plan, 280 in all. The line passes (0, 20) at 20
    // and again at 160, so a drop of 0.09 puts the second pass 12.6 below the first and the end at
    // 9 - 25.2 = -16.2.
    const std::vector<std::pair<float, float>> plan{{0, 0}, {0, 60}, {30, 60}, {30, 20}, {-120, 20}};
    float arc = 0.0f;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (i > 0) arc += std::hypot(plan[i].first - plan[i - 1].first, plan[i].second - plan[i - 1].second);
        r.points.push_back({plan[i].first, 9.0f - drop * arc, plan[i].second});
    }
    for (float a = 30.0f; a < 300.0f; a += 30.0f) r.itemArcs.push_back(a);
    r.goalArc = 250.0f;
    return r;
}

/// A road north 100 units, a 5-unit gap with a 3-unit step down, then 100 units turned by
/// turnDegrees to the right at the landing edge.
Route GapBeforeTurn(float turnDegrees) {
    Route r;
    const float turn = turnDegrees / 57.29578f;
    r.points = {{0, 9, 0}, {0, 8, 100}, {0, 5, 105}, {100.0f * std::sin(turn), 4, 105.0f + 100.0f * std::cos(turn)}};
    // The slope makes the first piece 100.005 long, so its end is already inside the gap and the
    // last floor is the sample at z = 99.5. The landing point, at about 105.84, lies just past the
    // range and has floor again.
    r.gaps = {{100.0f, 105.8f}};
    r.goalArc = 150.0f;
    return r;
}

struct BrokenCase {
    const char* what;
    Route route;
    /// Which check must fail, and a piece of its message.
    std::vector<std::string> (*check)(const LevelRules&, const LevelSurvey&);
    const char* expected;
};

// These wrappers give the member checks one plain signature, so they fit the table's function
// pointer and the loop below.
std::vector<std::string> Crossings(const LevelRules& r, const LevelSurvey& s) { return r.CheckCrossings(s); }
std::vector<std::string> Heights(const LevelRules& r, const LevelSurvey& s) { return r.CheckHeights(s); }
std::vector<std::string> Gaps(const LevelRules& r, const LevelSurvey& s) { return r.CheckGaps(s); }
std::vector<std::string> RunRule(const LevelRules& r, const LevelSurvey& s) { return r.CheckRun(s); }

TEST(LevelRules, TheLoopFixturePassesEveryRule) {
    const LevelRules rules({});
    const LevelSurvey survey = Loop(0.09f).Survey();
    // Stops the test on a wrong count, because the next lines read element 0.
    ASSERT_EQ(LevelRules::FindCrossings(survey).size(), 1u);
    EXPECT_NEAR(LevelRules::FindCrossings(survey)[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(LevelRules::FindCrossings(survey)[0].z, 20.0f, 0.01f);
    EXPECT_NEAR(LevelRules::FindCrossings(survey)[0].angle, 90.0f, 0.01f);
    for (auto* check : {&Crossings, &Heights, &Gaps, &RunRule})
        EXPECT_EQ(check(rules, survey), std::vector<std::string>{});
}

TEST(LevelRules, AGapOnAStraightIsClearedFromEitherEdge) {
    EXPECT_EQ(LevelRules({}).CheckGaps(GapBeforeTurn(0.0f).Survey()), std::vector<std::string>{});
}

TEST(LevelRules, EachRuleNamesTheLevelAndWhatFails) {
    Route flat = Loop(0.0f);
    for (auto& p : flat.points) p.y = 5.0f;
    Route straight;
    straight.points = {{0, 9, 0}, {0, -9, 250}};
    straight.goalArc = 200.0f;
    for (float a = 30.0f; a < 250.0f; a += 30.0f) straight.itemArcs.push_back(a);
    Route high = Loop(0.09f);
    for (auto& p : high.points) p.y += 3.0f;
    Route deep = Loop(0.09f);
    // The lowest point moves from -16.2 to -51.2, past the far plane at 10 - 60 = -50.
    for (auto& p : deep.points) p.y -= 35.0f;
    const Route steep = Loop(0.13f);
    Route longGap = Loop(0.09f);
    longGap.gaps = {{200.0f, 212.0f}};
    Route flatGap = Loop(0.0f);
    // Five level units take about 0.56 s at 9 units/s, in which the rider falls about 1.5, deeper
    // than the 1.0 that kills.
    flatGap.gaps = {{205.0f, 210.0f}};
    Route sparse = Loop(0.09f);
    // A crayon of length 1 wearing 0.02 per unit is gone after 50 units, well before the only
    // item.
    sparse.itemArcs = {150.0f};
    Route short_ = Loop(0.09f);
    short_.goalArc = 120.0f;
    Route noRunOut = Loop(0.09f);
    noRunOut.goalArc = 245.0f;
    // The road after the goal counts only up to the gap, about 10 units, although the route itself
    // goes on to 280.
    noRunOut.gaps = {{255.0f, 258.0f}};
    Route tooSteep = Loop(0.09f);
    // Crossing squarely under a road 30 wide takes 30 / 9 = 3.3 s, against about 0.9 s for the
    // usual width of 8.
    tooSteep.width = 30.0f;

    const BrokenCase cases[] = {
        {"a flat loop", flat, Crossings, "Test: crossing at (0.0, 20.0): clearance 0.0 < "},
        {"a straight road", straight, Crossings, "Test: the route never crosses itself"},
        {"a road over the camera", high, Heights, "not below the mask camera's near plane at 9.9"},
        {"a road under the far plane", deep, Heights, "beyond the mask camera's far plane at -50.0"},
        {"a steep loop", steep, Heights, "Test: the route falls 36.4 from (0.0, 0.0) to (-120.0, 20.0) (at most 30.0)"},
        {"a long gap", longGap, Gaps, "more than 0.8 s of flight"},
        {"a gap on a bend", GapBeforeTurn(20.0f), Gaps,
         "Test: gap at (0.0, 99.5): the road turns 20.0 degrees across it"},
        {"a gap before a gentle bend", GapBeforeTurn(5.0f), Gaps,
         "a rider leaving 3.0 left of the centre touches down 3.1 from the landing road's centre (at most 3.0)"},
        {"a level gap", flatGap, Gaps, "Test: gap at (-45.0, 20.0): 5.0 long: the rider falls 1.5"},
        {"too few items", sparse, RunRule, "Test: the crayon runs out at"},
        {"a short run", short_, RunRule, "a run lasts 13.3 s at the tuned speed, not 20.0 to 60.0 s"},
        {"a goal before a gap", noRunOut, RunRule, "of road after the goal (at least 20.0)"},
        {"a wide upper road", tooSteep, Crossings, "the rider is under the upper road for 3.3 s"},
    };
    const LevelRules rules({});
    for (const auto& c : cases) {
        const auto faults = c.check(rules, c.route.Survey());
        // A check may return several faults, so one message holding the expected text is enough.
        bool found = false;
        for (const auto& f : faults) found = found || f.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\" among:\n" << Lines(faults);
    }
}

TEST(LevelRules, EnclosedAreasNeedOneLargePieceAndNoSlivers) {
    EXPECT_EQ(LevelRules::CheckEnclosedAreas("Test", {1200.0f, 300.0f}), std::vector<std::string>{});
    EXPECT_EQ(LevelRules::CheckEnclosedAreas("Test", {}),
              std::vector<std::string>{"Test: the route's outline encloses at most 0.0 square units (at least 800.0)"});
    EXPECT_EQ(LevelRules::CheckEnclosedAreas("Test", {1200.0f, 12.0f}),
              std::vector<std::string>{"Test: the outline encloses a sliver of 12.0 square units (at least 60.0)"});
}

/// The route's own curves through the points: the mirrored ends and control points DynamicRoad uses.
std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>> Curves(const std::vector<engine::Vec3>& p) {
    std::vector<std::shared_ptr<Brisko::QuadraticBSpline3>> curves;
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Mirroring the neighbour through an end point makes that point the middle of its own
        // curve. This needs two points or more.
        const engine::Vec3 before = i == 0 ? p[0] * 2.0f - p[1] : p[i - 1];
        const engine::Vec3 after = i == n - 1 ? p[n - 1] * 2.0f - p[n - 2] : p[i + 1];
        curves.push_back(std::make_shared<Brisko::QuadraticBSpline3>(before, p[i], after, 16));
    }
    return curves;
}

TEST(LevelRules, TheFinishMaskMeasuresWhatTheOutlineEncloses) {
    LevelFixture fixture;
    // A U encloses nothing; a loop across its own start encloses about its 40 x 40 square.
    const auto open = fixture.EnclosedAreas(Curves({{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}}));
    EXPECT_TRUE(open.empty());
    const auto loop = fixture.EnclosedAreas(
        Curves({{0, 0, -20}, {0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}, {-20, 0, 0}, {-40, 0, 0}}));
    ASSERT_EQ(loop.size(), 1u);
    // The sharp square would be 1600; rounded corners take some of it away, so the test gives a
    // range.
    EXPECT_GT(loop[0], 900.0f);
    EXPECT_LT(loop[0], 1600.0f);
}

}  // namespace
