// The trail, appended to every frame of a bot run on the hardest level, against a rebuild from all its
// points: the meshes must be the same bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "drawing/PathRenderer.h"
#include "tests/drawing/PathRendererFixture.h"
#include "tests/game/MainFixture.h"

namespace {

class TrailMeshTest : public MainFixture {};

TEST_F(TrailMeshTest, AppendedTrailMatchesARebuildThroughALevel) {
    StoreLevelIndex(4);
    PointerFeed& feed = PointerFeed::Attach(engine_);
    StartScene();
    feed.SetSource(std::make_unique<AutoplayBot>(*main_));
    RebuiltRibbon rebuilt(engine_);
    const PathRenderer& trail = *main_->drawingLine;

    int frame = 0;
    for (; frame < 4000 && !Rider().BeyondGoalLine(); ++frame) {
        ASSERT_FALSE(Rider().Dead()) << "frame " << frame;
        Step();
        SCOPED_TRACE("frame " + std::to_string(frame) + ", " + std::to_string(trail.PointCount()) + " points");
        ASSERT_NO_FATAL_FAILURE(ExpectSameMeshBits(*main_->drawingLine->meshFilter->SharedMesh(), rebuilt.Of(trail)));
    }
    ASSERT_TRUE(Rider().BeyondGoalLine());
    const auto& colors = trail.GetColors();
    EXPECT_GT(trail.PointCount(), 1000);
    EXPECT_TRUE(std::any_of(colors.begin(), colors.end(), [](engine::Rgba8 c) { return c.a == 0; }))
        << "the run crosses gaps, where the trail gets transparent points";
}

}  // namespace
