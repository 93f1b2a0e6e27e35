// The camera as a player sees it, on every shipped level played by the bot: the rider shows through
// every stretch of road passing over it, and the finish's result frame holds the whole road on the
// screen and clear of the level-complete picture. The game is simulated with the main camera off;
// only the frames that are checked are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/PointerFeed.h"
#include "app/RegisterAllTypes.h"
#include "app/ResultReporter.h"
#include "game/Level.h"
#include "game/LevelComplete.h"
#include "game/Main.h"
#include "game/MainUi.h"
#include "game/Me.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Rect.h"
#include "platform/core/Rgba8.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "road/DynamicRoad.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// The name becomes part of the generated test name, so it must stay free of spaces and
// punctuation. The pixel counts checked below are in pixels of this size, so a change of size
// shifts what their thresholds mean.
struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kPortrait{"Portrait", 180, 320};
constexpr Shape kLandscape{"Landscape", 320, 180};

/// A shipped level's index and the screen's shape.
class CameraViewTest : public ::testing::TestWithParam<std::tuple<int, Shape>> {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // The random suffix keeps test processes running side by side from sharing, and at the end
        // deleting, one another's data.
        dir_ =
            std::filesystem::temp_directory_path() / ("quillo-camera-view-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        engine::Application::SetDataDirectoryOverride(dir_);
        engine::EngineSettings settings;
        settings.randomSeed = 1;
        engine_.emplace(settings);
        const auto [level, shape] = GetParam();
        // The level index has to be stored before the Main scene is loaded and stepped, as this is
        // the only way the test's level parameter reaches the game.
        engine_->Prefs().SetInt(Main::kLevelIndexKey, level);
        PointerFeed& feed = PointerFeed::Attach(*engine_);
        driver_.emplace(*engine_, engine::HeadlessDriverSettings{shape.width, shape.height, kFrame});
        engine::LoadScene(*engine_, "Main", engine::Resources::Default());
        for (const auto& root : engine_->Roots())
            if (Main* main = root->GetComponent<Main>()) main_ = main;
        // A fatal check, because the bot and the camera line below dereference main_. TearDown
        // still runs when it fails.
        ASSERT_NE(main_, nullptr);
        feed.SetSource(std::make_unique<AutoplayBot>(*main_));
        main_->mainCamera->SetEnabled(false);
    }
    void TearDown() override {
        // The driver was built on the engine, so it goes first. The data directory is deleted
        // last, once the engine that ran with it is gone. main_ dangles from the engine's reset
        // on.
        driver_.reset();
        engine_.reset();
        engine::Application::SetDataDirectoryOverride(std::nullopt);
        std::filesystem::remove_all(dir_);
    }

    std::shared_ptr<engine::Texture2D> Draw() {
        driver_->Renderer().Render();
        return driver_->CaptureScreen();
    }
    // Counts a pixel once if any colour channel differs by more than 16; alpha is ignored. A shift
    // of 10 in all three channels does not count, a shift of 17 in one does. The loops run over
    // a's size, so b must be at least as large.
    static int DifferentPixels(const engine::Texture2D& a, const engine::Texture2D& b) {
        int count = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                const engine::Rgba8 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                if (std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 16) ++count;
            }
        return count;
    }
    static void Enable(const std::vector<engine::MeshRenderer*>& renderers, bool on) {
        for (engine::MeshRenderer* r : renderers) r->SetEnabled(on);
    }

    /// The rider's pixels in this frame (those that change when the figure and its crayon are not
    /// drawn), and the same with nothing of the level but the rider drawn.
    std::pair<int, int> RiderPixels(Level& level) {
        std::vector<engine::MeshRenderer*> rider = main_->surfer->GetComponentsInChildren<engine::MeshRenderer>();
        for (engine::MeshRenderer* r : level.Me().GetComponentsInChildren<engine::MeshRenderer>())
            if (r->Enabled()) rider.push_back(r);
        std::vector<engine::MeshRenderer*> rest;
        // Only renderers that are on are collected, so switching the list back on at the end does
        // not reveal parts the level had hidden itself. The rider's own are left out, or the
        // second pair would lose them.
        for (engine::MeshRenderer* r : level.GetComponentsInChildren<engine::MeshRenderer>())
            if (r->Enabled() && std::find(rider.begin(), rider.end(), r) == rider.end()) rest.push_back(r);
        main_->mainCamera->SetEnabled(true);
        auto shown = Draw();
        Enable(rider, false);
        auto hidden = Draw();
        Enable(rest, false);
        auto aloneHidden = Draw();
        Enable(rider, true);
        auto alone = Draw();
        Enable(rest, true);
        main_->mainCamera->SetEnabled(false);
        return {DifferentPixels(*shown, *hidden), DifferentPixels(*alone, *aloneHidden)};
    }

    /// The nearest hit on the road's floor along the ray, if any.
    static std::optional<float> FloorHit(const engine::Vec3& origin, const engine::Vec3& direction, float length) {
        // Returns the first match in the list, so "nearest" rests on RaycastAll giving its hits in
        // order of distance. Hits on other objects, such as the side walls, are passed over.
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(origin, direction, length))
            if (hit.collider && hit.collider->GetGameObject().Name() == "GeneratedFloor") return hit.distance;
        return std::nullopt;
    }
    /// Inside the slab: coming down from above, the ray meets a top face over the point before the
    /// point's own way up meets an underside (faces are hit from the front only).
    static bool InsideTheFloor(const engine::Vec3& point) {
        constexpr float kHigh = 100.0f;
        const std::optional<float> down = FloorHit(point + engine::Vec3{0, kHigh, 0}, {0, -1, 0}, kHigh);
        if (!down) return false;
        const std::optional<float> up = FloorHit(point, {0, 1, 0}, kHigh);
        // kHigh - *down is the height of the top face above the point. Under a crossing with its
        // underside 2 up and its top 12 up, down is 88 and 2 > 12 fails, so the point is outside.
        // In a slab whose top is 3 up, with no underside above, up is empty and the point is
        // inside.
        return !up || *up > kHigh - *down;
    }

    // Looks 40 units up at most, so a stretch passing higher than that does not count as a
    // crossing.
    static bool UnderAStretch(const engine::Vec3& head) {
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(head, {0, 1, 0}, 40.0f))
            if (hit.collider && hit.collider->GetGameObject().Name() == "GeneratedFloor") return true;
        return false;
    }

    std::filesystem::path dir_;
    std::optional<engine::Engine> engine_;
    std::optional<engine::HeadlessDriver> driver_;
    // Not owned: it points into the scene held by engine_.
    Main* main_ = nullptr;
};

TEST_P(CameraViewTest, TheRiderShowsUnderEveryCrossingAndTheResultFramesTheWholeRoadBesideThePanel) {
    ResultReporter reporter(*main_);
    int crossingFrames = 0;
    std::optional<ResultReporter::Result> result;
    // 60 * 30 * 3 = 5400 steps of 1/30 s allow three minutes of game time. The loop ends early at
    // the first result, won or lost.
    for (int frame = 0; frame < 60 * 30 * 3 && !result; ++frame) {
        driver_->Step();
        result = reporter.Poll();
        Level* level = main_->CurrentLevel();
        // The level is fetched afresh on every step and may be null. Frames with the rider dead or
        // past the goal line are skipped, as the checks below are meant for the ride itself.
        if (result || !level || level->Me().Dead() || level->Me().BeyondGoalLine()) continue;
        EXPECT_FALSE(InsideTheFloor(main_->mainCamera->GetTransform().Position()))
            << "frame " << frame << ": the camera is inside the road's slab";
        // The ray starts 1.8 above the rider's position, so the floor being ridden on lies below
        // its start and is not taken for a crossing.
        if (!UnderAStretch(main_->surfer->GetMainPosition() + engine::Vec3{0, 1.8f, 0})) continue;
        ++crossingFrames;
        const auto [visible, alone] = RiderPixels(*level);
        // Must come before the comparison and stop the test: with a rider out of view both counts
        // are 0, and 0 >= 0 / 2 would pass.
        ASSERT_GT(alone, 20) << "frame " << frame << ": the rider is out of the picture";
        EXPECT_GE(visible, alone / 2) << "frame " << frame << ": the rider is hidden (" << visible << " of " << alone
                                      << " pixels show)";
    }
    ASSERT_TRUE(result && result->cleared) << "the bot did not clear the level";
    // Without this, a run that never went under a crossing would pass with its visibility check
    // never made.
    EXPECT_GT(crossingFrames, 0) << "no stretch passes over the rider";

    Level& level = *main_->CurrentLevel();
    const engine::Camera& camera = *main_->mainCamera;
    const engine::Rect panel = main_->mainUi->levelComplete->image->DrawRect();
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    for (const engine::Vec3& point : level.Road().GetRouteEdgePoints()) {
        const engine::Vec3 p = camera.WorldToScreenPoint(point);
        // z > 0 keeps out points behind the camera, whose projected x and y could still land
        // within the screen. The screen's borders count as inside.
        EXPECT_TRUE(p.z > 0 && p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h)
            << "(" << point.x << ", " << point.y << ", " << point.z << ") at pixel " << p.x << ", " << p.y;
        // The comparisons are strict, so a point exactly on the panel's border still counts as
        // clear. The panel's rectangle is compared directly with screen points, so both must be in
        // the same pixel coordinates.
        EXPECT_FALSE(p.x > panel.x && p.x < panel.x + panel.width && p.y > panel.y && p.y < panel.y + panel.height)
            << "(" << point.x << ", " << point.y << ", " << point.z << ") under the panel at pixel " << p.x << ", "
            << p.y;
    }
}

// Range leaves out its upper end: levels 0 to 4 in two shapes make ten runs, with names such as
// Level3Landscape. A level added to the game is covered only once the range grows.
INSTANTIATE_TEST_SUITE_P(Levels, CameraViewTest,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Values(kPortrait, kLandscape)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Shape>>& p) {
                             return "Level" + std::to_string(std::get<0>(p.param)) + std::get<1>(p.param).name;
                         });

}  // namespace
