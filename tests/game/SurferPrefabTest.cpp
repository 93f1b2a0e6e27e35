/*
 * Checks the shipped surfer prefab: its jointed boxes, its idle clip, its ragdoll and its look on
 * screen. SurferPrefabTest instantiates the figure over a floor and compares its parts with a
 * reference tree of bare objects posed by the same clip, or lets physics run after OnDie.
 * ManualStart comes first, then OnLevelStart, then OnDie, and another OnLevelStart brings the
 * figure back from the ragdoll. The render test draws the figure on a crayon and sorts pixels into
 * coarse colour classes, so that it can compare where the colours lie.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RegisterAllTypes.h"
#include "game/CrayonModel.h"
#include "game/Surfer.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/HeadlessDriver.h"
#include "platform/render/Texture2D.h"
#include "tests/game/CrayonFixture.h"
#include "tests/game/GameFixture.h"

namespace {

// Paths from the figure's root. Parents come before their children, which Reference needs, as it
// looks up a part's parent while building the tree.
const std::vector<std::string> kPartPaths = {
    "Hips", "Hips/Torso", "Hips/Torso/Head", "Hips/Torso/ArmL", "Hips/Torso/ArmR", "Hips/LegL", "Hips/LegR"};

/// The eight corners of an object's box collider, in world space.
std::array<engine::Vec3, 8> Corners(const engine::GameObject& part) {
    const auto* box = part.GetComponent<engine::BoxCollider>();
    const engine::Vec3 half = box->Size() / 2.0f;
    std::array<engine::Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on each axis: i = 5 (binary 101) gives +x, -y,
        // +z.
        const engine::Vec3 offset{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        corners[static_cast<std::size_t>(i)] = part.GetTransform().TransformPoint(box->Center() + offset);
    }
    return corners;
}

// Height of the lowest box corner in world space, so it also holds for a tilted part.
float LowestY(const engine::GameObject& part) {
    float low = 1e9f;
    for (const engine::Vec3& c : Corners(part)) low = std::min(low, c.y);
    return low;
}

/// The shipped "Prefabs/Surfer" through the real loader, over a static floor.
class SurferPrefabTest : public GameTest {
protected:
    SurferPrefabTest() {
        RegisterAllTypes();
        root_ = engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/Surfer"), nullptr);
        surfer_ = root_->GetComponent<Surfer>();
        engine::GameObject* floor = engine_.CreateGameObject("Floor");
        // The floor box is 1 high and centred at -0.5, which puts its top at y = 0.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{{40, 1, 40}});
    }

    engine::GameObject& Part(const std::string& path) { return *root_->Find(path); }
    // Dereferences both the animator and its clip, so both have to be set.
    const engine::AnimationClip& Clip() { return *surfer_->animator->Clip(); }

    /// A bare tree of the parts' names, posed by the clip at time: what the clip says each part's
    /// local placement is.
    engine::GameObject& Reference(float time) {
        // The tree is built on the first call and posed again on later ones. Every call returns
        // the same object, so a new call overwrites the pose an earlier reference was showing.
        if (!reference_) {
            reference_ = engine_.CreateGameObject("Reference");
            for (const std::string& path : kPartPaths) {
                // "Hips/Torso/ArmL" creates "ArmL" under the object found at "Hips/Torso". "Hips"
                // has no slash, so rfind gives npos, npos + 1 wraps to 0 and the whole name goes
                // directly under the root.
                const auto slash = path.rfind('/');
                engine_.CreateGameObject(path.substr(slash + 1), slash == std::string::npos
                                                                     ? reference_
                                                                     : reference_->Find(path.substr(0, slash)));
            }
        }
        Clip().Sample(*reference_, time);
        return *reference_;
    }

    engine::GameObject* root_ = nullptr;
    engine::GameObject* reference_ = nullptr;
    Surfer* surfer_ = nullptr;
};

TEST_F(SurferPrefabTest, AFigureOfJointedBoxesStandingOnItsOrigin) {
    ASSERT_NE(surfer_, nullptr);
    ASSERT_TRUE(surfer_->animator);
    // Start values beyond any real coordinate, so the first corner replaces both.
    float bottom = 1e9f, top = -1e9f;
    for (const std::string& path : kPartPaths) {
        SCOPED_TRACE(path);
        engine::GameObject* part = root_->Find(path);
        ASSERT_NE(part, nullptr);
        auto* body = part->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsKinematic()) << "posed until a level starts";
        EXPECT_FALSE(body->DetectCollisions());
        // The head, arms and legs must each be lighter than the hips and lighter than the torso.
        if (path != "Hips" && path != "Hips/Torso") {
            EXPECT_LT(body->Mass(), Part("Hips").GetComponent<engine::Rigidbody>()->Mass());
            EXPECT_LT(body->Mass(), Part("Hips/Torso").GetComponent<engine::Rigidbody>()->Mass());
        }
        auto* joint = part->GetComponent<engine::CharacterJoint>();
        // The hips are the root of the joint chain and have no joint; every other part hangs on
        // the body of its direct parent, so the joints follow the object tree.
        if (path == "Hips") {
            EXPECT_EQ(joint, nullptr);
        } else {
            ASSERT_NE(joint, nullptr);
            EXPECT_EQ(joint->ConnectedBody(), part->Parent()->GetComponent<engine::Rigidbody>());
        }
        ASSERT_NE(part->GetComponent<engine::BoxCollider>(), nullptr);
        for (const engine::Vec3& c : Corners(*part)) {
            bottom = std::min(bottom, c.y);
            top = std::max(top, c.y);
        }
    }
    EXPECT_NEAR(bottom, 0.0f, 1e-3f) << "feet on the origin";
    EXPECT_NEAR(top, 1.6f, 0.06f);
}

TEST_F(SurferPrefabTest, ItsIdleClipKeysEveryPartAndLoopsWithoutAJump) {
    ASSERT_TRUE(surfer_->animator->Clip());
    EXPECT_EQ(Clip().Name(), "Idle");
    EXPECT_GT(Clip().Length(), 0.5f);
    for (const std::string& path : kPartPaths) {
        SCOPED_TRACE(path);
        const auto track = std::find_if(Clip().Tracks().begin(), Clip().Tracks().end(),
                                        [&](const engine::AnimationClip::Track& t) { return t.path == path; });
        ASSERT_NE(track, Clip().Tracks().end());
        ASSERT_FALSE(track->positions.empty());
        ASSERT_FALSE(track->rotations.empty());
        // Equal first and last keys, with the last one at the clip's full length, are what make
        // the wrap back to time 0 seamless.
        EXPECT_EQ(track->positions.front().value, track->positions.back().value);
        EXPECT_LT(engine::Quat::Angle(track->rotations.front().value, track->rotations.back().value), 0.01f);
        EXPECT_FLOAT_EQ(track->positions.back().time, Clip().Length());
        EXPECT_FLOAT_EQ(track->rotations.back().time, Clip().Length());
    }
    // Instantiated, the figure already stands as the loop begins.
    engine::GameObject& start = Reference(0.0f);
    for (const std::string& path : kPartPaths) {
        SCOPED_TRACE(path);
        // Compares local placements, so where the two roots stand does not matter.
        ExpectNear(Part(path).GetTransform().LocalPosition(), start.Find(path)->GetTransform().LocalPosition(), 1e-5f);
        EXPECT_LT(engine::Quat::Angle(Part(path).GetTransform().LocalRotation(),
                                      start.Find(path)->GetTransform().LocalRotation()),
                  0.05f);
    }
}

TEST_F(SurferPrefabTest, ThroughTheLoopItBobsAndSwaysWithItsFeetPlantedAndArmsOut) {
    // Forty steps make 41 samples, both ends of the loop included; i = 10 is a quarter of the way
    // through.
    const int samples = 40;
    std::vector<engine::Vec3> footStart;
    float hipsLow = 1e9f, hipsHigh = -1e9f, armLow = 1e9f, armHigh = -1e9f;
    for (int i = 0; i <= samples; ++i) {
        const float time = Clip().Length() * static_cast<float>(i) / samples;
        SCOPED_TRACE(time);
        // Poses the real figure straight from the clip. The engine is not stepped in this loop, so
        // physics has no part in the result.
        Clip().Sample(*root_, time);
        const float hips = Part("Hips").GetTransform().LocalPosition().y;
        hipsLow = std::min(hipsLow, hips);
        hipsHigh = std::max(hipsHigh, hips);
        const float armRoll = Part("Hips/Torso/ArmL").GetTransform().LocalRotation().EulerAngles().z;
        armLow = std::min(armLow, armRoll);
        armHigh = std::max(armHigh, armRoll);

        std::vector<engine::Vec3> feet;
        for (const char* leg : {"Hips/LegL", "Hips/LegR"}) {
            EXPECT_NEAR(LowestY(Part(leg)), 0.0f, 1e-3f) << leg << " stands on the origin";
            // Takes all eight corners of each leg box, not just the soles, so the legs have to
            // cancel out the movement of the hips above them.
            for (const engine::Vec3& c : Corners(Part(leg))) feet.push_back(c);
        }
        // The first sample is the baseline. Corners are gathered in the same order each time, so
        // index c means the same corner in both lists.
        if (footStart.empty()) footStart = feet;
        for (std::size_t c = 0; c < feet.size(); ++c) ExpectNear(feet[c], footStart[c], 2e-3f);

        // Hands out to the sides, clear of the torso, for balance.
        const engine::Transform& torso = Part("Hips/Torso").GetTransform();
        for (const char* arm : {"Hips/Torso/ArmL", "Hips/Torso/ArmR"}) {
            const engine::Transform& a = Part(arm).GetTransform();
            // With the arm's origin at the shoulder and the box reaching away from it, the centre
            // is halfway along, and doubling it gives the hand: a centre at 0.25 puts the hand at
            // 0.5.
            const engine::Vec3 end = Part(arm).GetComponent<engine::BoxCollider>()->Center() * 2.0f;
            // Measured in the torso's space, so a sway of the whole upper body does not count as
            // an arm reaching out.
            const engine::Vec3 hand = torso.InverseTransformPoint(a.TransformPoint(end));
            const engine::Vec3 shoulder = torso.InverseTransformPoint(a.Position());
            // Absolute values let one check serve both arms, which reach out to opposite sides.
            EXPECT_GT(std::fabs(hand.x), std::fabs(shoulder.x) + 0.2f) << arm;
        }
    }
    EXPECT_GT(hipsHigh - hipsLow, 0.025f) << "a bob large enough to see on a phone";
    EXPECT_GT(armHigh - armLow, 8.0f) << "the arms sway";
}

TEST_F(SurferPrefabTest, ARagdollHoldsTogetherAndComesToRestOnTheFloor) {
    surfer_->ManualStart();
    // Standing 1 unit above the floor, so the figure has a drop ahead of it when it goes limp.
    surfer_->OnLevelStart({0, 1, 0});
    engine_.StepSeconds(0.2f, kFrame);
    // The push is along +z alone, which is why the distance travelled is checked on z.
    surfer_->OnDie({0, 0, 8});
    engine_.StepSeconds(4.0f, kFrame);

    const engine::Vec3 centre = surfer_->GetMainPosition();
    EXPECT_GT(centre.z, 2.0f) << "thrown forward";
    EXPECT_GT(centre.y, 0.0f);
    EXPECT_LT(centre.y, 0.5f) << "lying on the floor";
    for (const std::string& path : kPartPaths) {
        SCOPED_TRACE(path);
        // 1.2 is less than the figure's standing height of about 1.6, so a part that came loose
        // and flew off would exceed it.
        EXPECT_LT(engine::Vec3::Distance(Part(path).GetTransform().Position(), centre), 1.2f) << "still one figure";
        EXPECT_LT(Part(path).GetComponent<engine::Rigidbody>()->Velocity().Length(), 0.2f) << "at rest";
    }
}

TEST_F(SurferPrefabTest, AfterARagdollOnLevelStartPosesEveryPartAsTheClipSaysOnTheSameFrame) {
    surfer_->ManualStart();
    surfer_->OnLevelStart({0, 1, 0});
    engine_.StepSeconds(0.3f, kFrame);
    surfer_->OnDie({5, 0, 6});
    engine_.StepSeconds(2.0f, kFrame);
    // Taken after the ragdoll has run and just before the restart. OnLevelStart is expected to
    // keep this time rather than rewind, so the reference pose is sampled here and not at 0.
    const float diedAt = surfer_->animator->PlaybackTime();
    ASSERT_GT(diedAt, 0.2f) << "a time whose pose differs from the loop's start";
    // The largest angle between any part and its clip pose. Without a clear gap here, the checks
    // after the restart could pass even if OnLevelStart posed nothing.
    float scattered = 0.0f;
    for (const std::string& path : kPartPaths)
        scattered =
            std::max(scattered, engine::Quat::Angle(Part(path).GetTransform().LocalRotation(),
                                                    Reference(diedAt).Find(path)->GetTransform().LocalRotation()));
    ASSERT_GT(scattered, 10.0f) << "the parts have left their pose";

    surfer_->OnLevelStart({3, 2, 30});
    EXPECT_EQ(surfer_->animator->PlaybackTime(), diedAt);
    // No engine step runs between OnLevelStart and these checks, so the pose has to be set within
    // that call.
    engine::GameObject& posed = Reference(diedAt);
    for (const std::string& path : kPartPaths) {
        SCOPED_TRACE(path);
        const engine::Transform& t = Part(path).GetTransform();
        ExpectNear(t.LocalPosition(), posed.Find(path)->GetTransform().LocalPosition(), 1e-5f);
        EXPECT_LT(engine::Quat::Angle(t.LocalRotation(), posed.Find(path)->GetTransform().LocalRotation()), 0.05f);
    }
    // The new start point has y = 2, so the soles belong at 2 and not on the floor.
    EXPECT_NEAR(LowestY(Part("Hips/LegL")), 2.0f, 1e-3f) << "standing on the new crayon";
}

TEST_F(SurferPrefabTest, TheIdleMovesThePartsBetweenTwoMomentsOfTheLoop) {
    engine::GameObject& a = Reference(0.0f);
    std::vector<engine::Vec3> first;
    // Copies the positions out before the next Reference call, because a and b are the same tree
    // and the second pose replaces the first.
    for (const std::string& path : kPartPaths) first.push_back(a.Find(path)->GetTransform().LocalPosition());
    // A quarter of the way in, since the loop's start and end hold the same pose.
    engine::GameObject& b = Reference(Clip().Length() / 4);
    float moved = 0.0f;
    for (std::size_t i = 0; i < kPartPaths.size(); ++i)
        moved =
            std::max(moved, engine::Vec3::Distance(first[i], b.Find(kPartPaths[i])->GetTransform().LocalPosition()));
    // One part moving this far is enough, as `moved` keeps the largest distance.
    EXPECT_GT(moved, 0.025f);
}

/// The figure on a one-segment crayon, drawn from a little above: from in front and to its right at
/// two moments of its loop, then from behind and to its left. The pictures go to build/ to be looked at.
class SurferOnACrayonRenderTest : public CrayonFixture {
protected:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

    // The values double as indices into the five-element arrays in expectStacked, so a new hue
    // needs larger arrays there.
    enum class Hue { Other, Skin, Shirt, Pants, Crayon };

    // The order of the tests matters, since the later ones are looser. Near-black goes first; then
    // (200, 50, 40) is Crayon as 500 < 600, (200, 100, 60) fails that but is Shirt as 1000 < 1200,
    // and (220, 170, 130) fails both ratios and ends up as Skin. Integer arithmetic keeps the
    // green-to-red ratios exact.
    static Hue Classify(engine::Rgba8 p) {
        const int r = p.r, g = p.g, b = p.b;
        if (r < 40 && g < 40 && b < 40) return Hue::Other;
        if (b > r + 30) return Hue::Pants;
        if (r > b + 40 && g * 10 < r * 3) return Hue::Crayon;
        if (r > b + 40 && g * 10 < r * 6) return Hue::Shirt;
        if (r > b + 20) return Hue::Skin;
        return Hue::Other;
    }

    // Captures the current screen, writes it under build/, creating the folder if needed, and
    // returns the same image for the pixel checks.
    std::shared_ptr<engine::Texture2D> Shot(engine::HeadlessDriver& driver, const char* name) {
        auto shot = driver.CaptureScreen();
        const std::filesystem::path png = std::filesystem::path(QUILLO_SOURCE_DIR) / "build" / name;
        std::filesystem::create_directories(png.parent_path());
        shot->SavePng(png);
        return shot;
    }
};

TEST_F(SurferOnACrayonRenderTest, HeadShirtAndPantsStackUpOnTheCrayonAndTheIdleShows) {
    // The driver's frame length matches the 1/60 s that the `frame` lambda passes to the surfer.
    engine::HeadlessDriver driver(engine_, {kWidth, kHeight, 1.0f / 60.0f});
    CrayonModel& crayon = MakeCrayon(1);
    crayon.ManualUpdate(0);
    auto* surfer = engine::Instantiate(*engine::Resources::Default().LoadPrefab("Prefabs/Surfer"), nullptr)
                       ->GetComponent<Surfer>();
    const engine::Vec3 top{0, 1, 0};
    surfer->ManualStart();
    surfer->OnLevelStart(top);

    engine::CameraSettings view;
    view.fieldOfView = 40.0f;
    // About 26, 26 and 31 on a 0 to 255 scale, below the limit of 40 under which Classify answers
    // Other.
    view.backgroundColor = {0.1f, 0.1f, 0.12f, 1};
    engine::GameObject* camera = engine_.CreateGameObject("Camera");
    camera->GetTransform().SetPosition(top + engine::Vec3{2.2f, 1.6f, 3.0f});
    // Aims 0.7 above the crayon's top, near the middle of the 1.6 high figure.
    camera->GetTransform().LookAt(top + engine::Vec3{0, 0.7f, 0});
    camera->AddComponent<engine::Camera>(view);

    // Ticks the surfer by hand after every driver step, holding it at the same point with no
    // rotation, so what changes between pictures is the idle.
    auto frame = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            driver.Step();
            surfer->ManualUpdate(1.0f / 60.0f, top, engine::Quat::Identity(), engine::Quat::Identity());
        }
    };
    // Head above shirt above pants above the crayon, by the mean row of each colour (rows count
    // up from the bottom).
    auto expectStacked = [](const engine::Texture2D& shot) {
        // Sum of row numbers and pixel count for each hue; their quotient is the mean row.
        double rows[5] = {}, counts[5] = {};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto hue = static_cast<std::size_t>(Classify(shot.GetPixel(x, y)));
                rows[hue] += y;
                counts[hue] += 1;
            }
        }
        // Requiring more than 100 pixels of each hue also keeps meanRow from dividing by zero. A
        // failed ASSERT leaves just this lambda.
        for (Hue h : {Hue::Skin, Hue::Shirt, Hue::Pants, Hue::Crayon})
            ASSERT_GT(counts[static_cast<std::size_t>(h)], 100) << static_cast<int>(h);
        auto meanRow = [&](Hue h) { return rows[static_cast<std::size_t>(h)] / counts[static_cast<std::size_t>(h)]; };
        EXPECT_GT(meanRow(Hue::Skin), meanRow(Hue::Shirt)) << "the head on the shoulders";
        EXPECT_GT(meanRow(Hue::Shirt), meanRow(Hue::Pants));
        EXPECT_GT(meanRow(Hue::Pants), meanRow(Hue::Crayon)) << "standing on the crayon";
    };

    frame(1);
    auto first = Shot(driver, "surfer_idle_0.png");
    expectStacked(*first);
    // Thirty frames of 1/60 s put the second picture half a second later in the loop.
    frame(30);
    auto second = Shot(driver, "surfer_idle_1.png");
    // Counts pixels whose class changed rather than their exact colour, so slight shading
    // differences within one hue do not add up. The picture has 240 * 320 = 76800 pixels.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Classify(second->GetPixel(x, y)) != Classify(first->GetPixel(x, y))) ++changed;
    EXPECT_GT(changed, 100) << "the idle moves the figure on screen";

    // From behind and to its left, as the running view sees it.
    camera->GetTransform().SetPosition(top + engine::Vec3{-2.2f, 1.6f, -3.0f});
    camera->GetTransform().LookAt(top + engine::Vec3{0, 0.7f, 0});
    frame(1);
    expectStacked(*Shot(driver, "surfer_idle_back.png"));
}

}  // namespace
