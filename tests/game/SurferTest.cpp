/*
 * Drives the surfer's behaviour on a three-part figure built in code, so that masses, sizes and
 * clip are known numbers. The fixture builds a chain of kinematic bodies with joints and a
 * two-second clip, then calls ManualStart. From there a test places the figure with OnLevelStart,
 * gives it ticks with ManualUpdate while the engine is stepped separately, and turns it into a
 * ragdoll with OnDie. While posed, the figure follows the position it is given, except during a
 * climb; as a ragdoll it ignores that position until OnLevelStart poses it again.
 */
#include "game/Surfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "tests/game/GameFixture.h"

namespace {

void ExpectSameRotation(const engine::Quat& actual, const engine::Quat& expected, float degrees = 0.05f) {
    EXPECT_LT(engine::Quat::Angle(actual, expected), degrees);
}

/// A small jointed figure built as the prefab is (bodies kinematic without collisions until the
/// figure is told otherwise), with a clip that keys every part, over a static floor.
class SurferTest : public GameTest {
protected:
    struct Part {
        std::string path;
        engine::Vec3 local;
        engine::Vec3 size;
        float mass;
    };

    SurferTest() {
        engine::GameObject* floor = engine_.CreateGameObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{{40, 1, 40}});

        engine::GameObject* root = engine_.CreateGameObject("Surfer");
        animator_ = root->AddComponent<engine::Animator>();
        surfer_ = root->AddComponent<Surfer>();
        surfer_->animator = animator_;
        auto clip = std::make_shared<engine::AnimationClip>();
        engine::Rigidbody* parent = nullptr;
        // Walks the parts in order, so a parent has to stand before its children for Find to
        // succeed. parts_ is filled by its own initializer before this body runs.
        for (const Part& p : parts_) {
            const auto slash = p.path.rfind('/');
            engine::GameObject* above = slash == std::string::npos ? root : root->Find(p.path.substr(0, slash));
            engine::GameObject* o = engine_.CreateGameObject(p.path.substr(slash + 1), above);
            o->GetTransform().SetLocalPosition(p.local);
            auto* body = o->AddComponent<engine::Rigidbody>(
                engine::RigidbodySettings{.mass = p.mass, .isKinematic = true, .detectCollisions = false});
            o->AddComponent<engine::BoxCollider>(engine::BoxColliderSettings{p.size});
            // The hips come first and get no joint. Later parts are joined to the part just before
            // them, which is their parent only as long as the list is one chain; a second child of
            // the hips would be tied to the wrong body.
            if (parent) {
                engine::CharacterJointSettings joint;
                joint.connectedBody = parent;
                // The anchor is the middle of the part's bottom face: the torso is 0.35 high, so
                // its joint sits at y = -0.175.
                joint.anchor = {0, -p.size.y / 2, 0};
                joint.axis = {0, 1, 0};
                joint.swingAxis = {1, 0, 0};
                o->AddComponent<engine::CharacterJoint>(joint);
            }
            parent = body;
            engine::AnimationClip::Track track;
            track.path = p.path;
            // At 1 second a part is lifted 0.04 and rolled by 8 degrees, and at 2 seconds it is
            // back where it began, so the clip loops without a jump.
            track.positions = {{0, p.local}, {1, p.local + engine::Vec3{0, 0.04f, 0}}, {2, p.local}};
            track.rotations = {
                {0, engine::Quat::Identity()}, {1, engine::Quat::Euler(0, 0, 8)}, {2, engine::Quat::Identity()}};
            clip->AddTrack(track);
        }
        animator_->SetClip(clip);
        surfer_->ManualStart();
    }

    engine::GameObject& PartObject(const Part& p) { return *surfer_->GetGameObject().Find(p.path); }
    engine::Rigidbody& Body(const Part& p) { return *PartObject(p).GetComponent<engine::Rigidbody>(); }
    void Run(float seconds) { engine_.StepSeconds(seconds, kFrame); }

    /// Posed and ridden for a moment, so the animation and the physics have both run.
    void Ride(const engine::Vec3& position, float seconds = 0.2f) {
        surfer_->OnLevelStart(position);
        for (float t = 0; t < seconds; t += kFrame) {
            engine_.Step(kFrame);
            surfer_->ManualUpdate(kFrame, position, engine::Quat::Identity(), engine::Quat::Identity());
        }
    }

    // The masses add up to 6, the divisor in the mass centre checks. Change one and that number
    // has to change with it.
    const std::vector<Part> parts_ = {
        {"Hips", {0, 0.9f, 0}, {0.3f, 0.2f, 0.2f}, 3.0f},
        {"Hips/Torso", {0, 0.3f, 0}, {0.3f, 0.35f, 0.2f}, 2.0f},
        {"Hips/Torso/Head", {0, 0.35f, 0}, {0.2f, 0.2f, 0.2f}, 1.0f},
    };
    engine::Animator* animator_ = nullptr;
    Surfer* surfer_ = nullptr;
};

TEST_F(SurferTest, ARagdollGetsNinetyPercentOfTheVelocityPlusThreeUpOnEveryBody) {
    Ride({0, 1, 0});
    ASSERT_TRUE(surfer_->IsKinematic());
    surfer_->OnDie({10, -2, 4});
    EXPECT_FALSE(surfer_->IsKinematic());
    EXPECT_FALSE(animator_->Enabled());
    for (const Part& p : parts_) {
        SCOPED_TRACE(p.path);
        EXPECT_FALSE(Body(p).IsKinematic());
        EXPECT_TRUE(Body(p).DetectCollisions());
        // In y, 90% of -2 is -1.8, and adding 3 gives 1.2. The other two axes are scaled alone, 10
        // to 9 and 4 to 3.6.
        ExpectNear(Body(p).Velocity(), {9, 1.2f, 3.6f}, 1e-5f);
    }
}

TEST_F(SurferTest, AfterOnDieManualUpdateNoLongerMovesOrTurnsIt) {
    Ride({0, 1, 0});
    // Dying with no velocity still gives the bodies the 3 upwards, so the hips rise first; the 1.5
    // seconds below cover the fall after that.
    surfer_->OnDie({});
    engine::Transform& figure = surfer_->GetTransform();
    const engine::Vec3 position = figure.Position();
    const engine::Quat rotation = figure.Rotation();
    const float hipsBefore = Body(parts_[0]).Position().y;
    for (float t = 0; t < 1.5f; t += kFrame) {
        engine_.Step(kFrame);
        surfer_->ManualUpdate(kFrame, {5, 5, 5}, engine::Quat::Euler(0, 90, 0), engine::Quat::Euler(0, 0, 30));
    }
    EXPECT_EQ(figure.Position(), position);
    EXPECT_EQ(figure.Rotation(), rotation);
    EXPECT_LT(Body(parts_[0]).Position().y, hipsBefore - 0.5f) << "physics alone moves it: up, then down to the floor";
}

TEST_F(SurferTest, StandsOnTheCrayonFacingTheRiderAndLeaningAgainstThreeQuartersOfTheRoll) {
    surfer_->OnLevelStart({0, 0, 0});
    // The lean is -0.75 times the roll: 40 becomes -30 and -20 becomes 15. In the last case the
    // facing stands left of the lean in the product, so the figure leans about its own forward
    // axis after turning.
    const struct {
        engine::Quat me;
        engine::Quat roll;
        engine::Quat expected;
    } cases[] = {
        {engine::Quat::Euler(0, 35, 0), engine::Quat::Identity(), engine::Quat::Euler(0, 35, 0)},
        {engine::Quat::Identity(), engine::Quat::AngleAxis(40, {0, 0, 1}), engine::Quat::AngleAxis(-30, {0, 0, 1})},
        {engine::Quat::Euler(0, -90, 0), engine::Quat::AngleAxis(-20, {0, 0, 1}),
         engine::Quat::Euler(0, -90, 0) * engine::Quat::AngleAxis(15, {0, 0, 1})},
    };
    for (const auto& c : cases) {
        surfer_->ManualUpdate(kFrame, {3, 2, 1}, c.me, c.roll);
        ExpectSameRotation(surfer_->GetTransform().Rotation(), c.expected);
        EXPECT_EQ(surfer_->GetTransform().LocalPosition(), (engine::Vec3{3, 2, 1}));
    }
}

TEST_F(SurferTest, MainPositionIsTheFigureWhilePosedAndTheBodiesMassCentreAsARagdoll) {
    Ride({2, 0, 1});
    EXPECT_EQ(surfer_->GetMainPosition(), (engine::Vec3{2, 0, 1})) << "not the bodies' mean, which is higher";

    Run(0.1f);  // the bodies' physics placement catches up with the pose
    engine::Vec3 weighted{};
    // This mean is built from the transforms, not from the bodies, so the first check allows 2e-3.
    // The later one reads the body positions themselves and can ask for 1e-5.
    for (const Part& p : parts_) weighted += PartObject(p).GetTransform().Position() * p.mass;
    surfer_->OnDie({});
    ExpectNear(surfer_->GetMainPosition(), weighted / 6.0f, 2e-3f);

    Run(1.0f);
    weighted = {};
    for (const Part& p : parts_) weighted += Body(p).Position() * p.mass;
    ExpectNear(surfer_->GetMainPosition(), weighted / 6.0f, 1e-5f);
    EXPECT_NE(surfer_->GetMainPosition(), surfer_->GetTransform().Position());
}

TEST_F(SurferTest, OnLevelStartAfterARagdollPosesEveryPartAgainAtOnce) {
    Ride({0, 0, 0});
    surfer_->OnDie({6, 0, 2});
    Run(2.0f);
    // Guards the test itself: had the hips stayed near their pose, the checks after OnLevelStart
    // would prove little.
    ASSERT_GT(engine::Vec3::Distance(PartObject(parts_[0]).GetTransform().LocalPosition(), parts_[0].local), 0.5f)
        << "the ragdoll has left its pose";

    // What the clip says every part's local placement is, on a bare tree of the same names.
    engine::GameObject* reference = engine_.CreateGameObject("Reference");
    for (const Part& p : parts_) {
        const auto slash = p.path.rfind('/');
        engine_.CreateGameObject(p.path.substr(slash + 1),
                                 slash == std::string::npos ? reference : reference->Find(p.path.substr(0, slash)));
    }
    auto expectPosed = [&] {
        // Samples at the animator's present time, so the same check serves right after
        // OnLevelStart and again half a second later.
        animator_->Clip()->Sample(*reference, animator_->PlaybackTime());
        for (const Part& p : parts_) {
            SCOPED_TRACE(p.path);
            const engine::Transform& t = PartObject(p).GetTransform();
            ExpectNear(t.LocalPosition(), reference->Find(p.path)->GetTransform().LocalPosition(), 1e-5f);
            ExpectSameRotation(t.LocalRotation(), reference->Find(p.path)->GetTransform().LocalRotation());
            EXPECT_TRUE(Body(p).IsKinematic());
            EXPECT_FALSE(Body(p).DetectCollisions());
        }
    };

    surfer_->OnLevelStart({0, 3, 40});
    EXPECT_EQ(surfer_->GetTransform().Position(), (engine::Vec3{0, 3, 40}));
    EXPECT_EQ(surfer_->GetTransform().Rotation(), engine::Quat::Identity());
    expectPosed();  // before any frame: the first frame of the level shows it whole

    Ride({0, 3, 40}, 0.5f);  // and physics does not pull the parts back to the pile
    expectPosed();
    // The bodies trail the animated pose by at most one fixed step.
    for (const Part& p : parts_) ExpectNear(Body(p).Position(), PartObject(p).GetTransform().Position(), 0.01f);
}

TEST_F(SurferTest, AClimbPlacesTheFigureUntilItEndsThenItStandsOnTheCrayon) {
    engine::Transform& crayon = engine_.CreateGameObject("Crayon")->GetTransform();
    crayon.SetPosition({0, 0, 10});
    surfer_->OnLevelStart({0, 1, 10});
    // The two points are offsets from the crayon at z = 10 and the climb takes 0.5 seconds: half
    // way in, the figure is at (0, 3, 10), at the end at (0, 2, 10). The position passed to
    // ManualUpdate, with y = 1, has no effect until then.
    surfer_->PlayGetAnimation(0.5f, {0, 3, 0}, {0, 2, 0}, crayon);
    const engine::Quat none = engine::Quat::Identity();
    surfer_->ManualUpdate(0.25f, {0, 1, 10}, none, none);
    ExpectNear(surfer_->GetTransform().Position(), {0, 3, 10});
    surfer_->ManualUpdate(0.25f, {0, 1, 10}, none, none);
    ExpectNear(surfer_->GetTransform().Position(), {0, 2, 10});
    surfer_->ManualUpdate(kFrame, {0, 2.1f, 10}, none, none);
    ExpectNear(surfer_->GetTransform().Position(), {0, 2.1f, 10});
}

TEST_F(SurferTest, AClimbWhoseCrayonWasDestroyedEndsAndTheFigureStandsOnTheNewCrayon) {
    engine::GameObject* oldCrayon = engine_.CreateGameObject("OldCrayon");
    surfer_->OnLevelStart({0, 1, 0});
    // Of this 1 second climb 0.25 runs, so it is still unfinished when the figure dies and its
    // crayon is destroyed.
    surfer_->PlayGetAnimation(1.0f, {0, 3, 0}, {0, 2, 0}, oldCrayon->GetTransform());
    const engine::Quat none = engine::Quat::Identity();
    surfer_->ManualUpdate(0.25f, {0, 1, 0}, none, none);
    surfer_->OnDie({});  // the rider died mid-climb; the level and its crayon go
    engine::Destroy(oldCrayon);
    engine_.Step(kFrame);

    surfer_->OnLevelStart({4, 1, 0});
    surfer_->ManualUpdate(kFrame, {4, 1, 0}, none, none);
    ExpectNear(surfer_->GetTransform().Position(), {4, 1, 0});
    // A second, different position shows that the figure follows what it is given and has not
    // merely stayed where OnLevelStart put it.
    surfer_->ManualUpdate(kFrame, {4, 1.5f, 2}, none, none);
    ExpectNear(surfer_->GetTransform().Position(), {4, 1.5f, 2});
}

}  // namespace
