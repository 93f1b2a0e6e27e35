/*
 * Runs every level through the rules in LevelRules and then compares the committed levels with one
 * another. For each CheckedLevelCase, SetUp has the fixture load the level and survey its route;
 * the tests hand that survey to a rule check, which returns fault messages, and expect none.
 * Scenery is the exception, as it is collected from the object tree and measured against the route
 * samples here. LevelSequence works without parameters: it loads the committed levels in index
 * order, keeps a few figures of each and compares them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/CrayonItem.h"
#include "game/Goal.h"
#include "game/Level.h"
#include "game/Me.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "road/DynamicRoad.h"
#include "tests/levels/LevelFixture.h"
#include "tests/levels/LevelRules.h"

namespace {

/// A level to check: a committed one, or one exported from Blender into the folder that
/// QUILLO_LEVELS_OVERLAY names (scripts/test's Blender run).
struct CheckedLevelCase {
    std::string path;
    // Changes two things: how the fixture names the level in messages, and whether a minimum of
    // scenery is demanded.
    bool fromBlender = false;
};

std::vector<CheckedLevelCase> CommittedLevels() {
    std::vector<CheckedLevelCase> cases;
    for (int index = 0; index < LevelFixture::kLevelCount; ++index)
        cases.push_back({"Levels/Level" + std::to_string(index), false});
    return cases;
}

// Has a side effect through OverlayLevels: when an overlay is named, the default resource settings
// are changed to include it. Without one the list is empty and the Exported suite adds no cases.
std::vector<CheckedLevelCase> ExportedLevels() {
    std::vector<CheckedLevelCase> cases;
    for (const std::string& path : OverlayLevels()) cases.push_back({path, true});
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckedLevelCase; failures then show the path instead of raw bytes.
void PrintTo(const CheckedLevelCase& level, std::ostream* out) { *out << level.path; }

class CheckedLevel : public ::testing::TestWithParam<CheckedLevelCase> {
protected:
    // An ASSERT inside Load only leaves Load. The wrapper passes the failure on to SetUp, and
    // GoogleTest then skips the test body, so the bodies can use the level and survey without
    // checking them.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(fixture_.Load(GetParam().path, GetParam().fromBlender)); }

    LevelRules Rules() const { return LevelRules(fixture_.tuning); }

    LevelFixture fixture_;
};

TEST_P(CheckedLevel, OutlineEnclosesLargeAreas) {
    const auto areas = fixture_.EnclosedAreas(fixture_.level->GetRouteCurves());
    // One line per level for whoever tunes the content: what the checker measured.
    const LevelSurvey& survey = fixture_.survey;
    // Counts steps from floor to no floor, so a gap many samples long counts once: floor, floor,
    // none, none, floor, none gives 2.
    int gaps = 0;
    for (std::size_t i = 1; i < survey.samples.size(); ++i)
        if (!survey.samples[i].onFloor && survey.samples[i - 1].onFloor) ++gaps;
    std::string pieces;
    // The cast drops the fraction: areas of 812.7 and 95.2 print as "812 + 95".
    for (float area : areas) pieces += (pieces.empty() ? "" : " + ") + std::to_string(static_cast<int>(area));
    engine::Log::Info(survey.name + ": route " +
                      std::to_string(static_cast<int>(survey.PlanArc(0, static_cast<int>(survey.samples.size()) - 1))) +
                      " units, " + std::to_string(LevelRules::FindCrossings(survey).size()) + " crossings, enclosed " +
                      pieces + " units², " + std::to_string(survey.items.size()) + " items, " + std::to_string(gaps) +
                      " gaps");
    EXPECT_EQ(LevelRules::CheckEnclosedAreas(fixture_.survey.name, areas), std::vector<std::string>{})
        << Lines(LevelRules::CheckEnclosedAreas(fixture_.survey.name, areas));
}

TEST_P(CheckedLevel, CrossingsLeaveRoomForTheTallestCrayonAndTheFigure) {
    const auto faults = Rules().CheckCrossings(fixture_.survey);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_P(CheckedLevel, RouteStaysInsideTheMaskCameraRange) {
    const auto faults = Rules().CheckHeights(fixture_.survey);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_P(CheckedLevel, GapsAreClearedAtTheTunedSpeed) {
    // The speed comes from the Main scene, so changing zSpeed there can fail this test with no
    // level edited.
    const auto faults = Rules().CheckGaps(fixture_.survey);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST_P(CheckedLevel, CanBeFinishedWithCrayonToSpareInTwentyToSixtySeconds) {
    // At 9 units/s, for instance, 20 to 60 seconds means a run of 180 to 540 units.
    const auto faults = Rules().CheckRun(fixture_.survey);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

/// Every drawn object of the level but the road, the rider, the items, the goal, the sky and the
/// ground: wherever it sits in the tree, as a Blender level keeps its scenery where the designer put it.
void CollectScenery(const engine::GameObject& object, std::vector<const engine::GameObject*>& pieces) {
    // Returning here leaves out the whole subtree, so meshes below the road or the rider are not
    // taken for scenery.
    if (object.GetComponent<DynamicRoad>() || object.GetComponent<Me>() || object.GetComponent<CrayonItem>() ||
        object.GetComponent<Goal>() || object.Name() == "Sky" || object.Name() == "Ground")
        return;
    // An object without a renderer is not collected, but its children are still visited, so
    // grouping nodes can be nested freely.
    if (object.GetComponent<engine::MeshRenderer>()) pieces.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectScenery(object.Child(i), pieces);
}

TEST_P(CheckedLevel, SceneryStandsOffTheRoad) {
    std::vector<const engine::GameObject*> pieces;
    CollectScenery(fixture_.level->GetGameObject(), pieces);
    for (const engine::GameObject* piece : pieces) {
        const engine::Vec3 p = piece->GetTransform().Position();
        for (const auto& s : fixture_.survey.samples) {
            // Measured in plan from the piece's origin, so height does not help: beside a road 8
            // units wide it must be at least 4 + 3 = 7 units from each sample. ASSERT stops at the
            // first hit, where EXPECT would repeat the message for neighbouring samples.
            ASSERT_GE(std::hypot(p.x - s.position.x, p.z - s.position.z), s.width * 0.5f + 3.0f)
                << fixture_.survey.name << ": scenery '" << piece->Name() << "' stands on the road";
        }
    }
    // The shipped levels are dressed; a designer's level may be bare.
    if (!GetParam().fromBlender) {
        EXPECT_GE(pieces.size(), 8u) << fixture_.survey.name << ": too little scenery";
    }
}

std::string CaseName(const ::testing::TestParamInfo<CheckedLevelCase>& info) {
    // "Levels/Level3" becomes "Level3", as GoogleTest allows no slash in a case name. Without a
    // slash, rfind gives npos, which wraps to 0 when 1 is added, and the whole path is kept.
    return info.param.path.substr(info.param.path.rfind('/') + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, CheckedLevel, ::testing::ValuesIn(CommittedLevels()), CaseName);
// GoogleTest evaluates the parameter lists in InitGoogleTest, before a test body runs, so the
// overlay is set before a fixture loads its first resource.
INSTANTIATE_TEST_SUITE_P(Exported, CheckedLevel, ::testing::ValuesIn(ExportedLevels()), CaseName);

/// What the level sequence must grow or shrink along.
struct Difficulty {
    // Up to the goal only; road behind it does not count.
    float runLength = 0.0f;
    float widest = 0.0f;
    int gaps = 0;
    engine::ColorF sky;
    engine::ColorF road;
};

engine::ColorF MaterialColorOf(const engine::GameObject& object) {
    return object.GetComponent<engine::MeshRenderer>()->SharedMaterial()->Color();
}

TEST(LevelSequence, GetsHarderAndEachLevelLooksItsOwn) {
    std::vector<Difficulty> levels;
    for (int index = 0; index < LevelFixture::kLevelCount; ++index) {
        LevelFixture fixture;
        ASSERT_NO_FATAL_FAILURE(fixture.Load(index));
        const LevelSurvey& survey = fixture.survey;
        Difficulty d;
        // at() throws when the level has no goal, which fails the test instead of reading past the
        // end.
        d.runLength = survey.samples[survey.goals.at(0).sample].arc;
        for (std::size_t k = 0; k < survey.samples.size(); ++k) {
            d.widest = std::max(d.widest, survey.samples[k].width);
            if (k > 0 && survey.samples[k - 1].onFloor && !survey.samples[k].onFloor) ++d.gaps;
        }
        const engine::GameObject& root = fixture.level->GetGameObject();
        // Colours are kept by value, because the fixture and its engine are gone at the end of
        // this pass.
        d.road = MaterialColorOf(*root.Find("Road/GeneratedFloor"));
        d.sky = MaterialColorOf(*root.Find("Scenery/Sky"));
        levels.push_back(d);
    }
    auto same = [](const engine::ColorF& a, const engine::ColorF& b) {
        // Sums the differences of the three channels and leaves alpha out: 0.05 + 0.03 + 0.01 =
        // 0.09 counts as the same colour, 0.05 in each channel (0.15) does not.
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.1f;
    };
    for (std::size_t i = 1; i < levels.size(); ++i) {
        const std::string pair = "Level" + std::to_string(i - 1) + " to Level" + std::to_string(i);
        EXPECT_GT(levels[i].runLength, levels[i - 1].runLength) << pair << ": the run gets no longer";
        // Width and gap count may stay equal from one level to the next; only the run must change
        // at every step.
        EXPECT_LE(levels[i].widest, levels[i - 1].widest) << pair << ": the road gets wider";
        EXPECT_GE(levels[i].gaps, levels[i - 1].gaps) << pair << ": fewer gaps";
        // Colours are compared with all earlier levels, not just the previous one, so a look
        // cannot return later in the sequence.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(same(levels[i].sky, levels[j].sky)) << "Level" << i << " has Level" << j << "'s sky";
            EXPECT_FALSE(same(levels[i].road, levels[j].road)) << "Level" << i << " has Level" << j << "'s road";
        }
    }
    // The pairwise checks would accept a sequence that never changes in width or gaps, so the last
    // level must differ strictly from the first.
    EXPECT_LT(levels.back().widest, levels.front().widest);
    EXPECT_GT(levels.back().gaps, levels.front().gaps);
}

}  // namespace
