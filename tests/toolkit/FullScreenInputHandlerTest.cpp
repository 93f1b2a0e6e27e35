/*
 * Checks a handler that turns a touch anywhere on the screen into a hit on one receiver object, at
 * a set distance in front of a camera, and keeps the touch position divided by the shorter screen
 * side. The fixture wires a camera, a recording receiver and the handler together. Tests feed in
 * touches, let the event system raycast them, and then compare the journal of events, the
 * recorder's last pointer data and the handler's position. TakeJournal also empties the journal,
 * so each comparison covers just the events since the previous one.
 */
#include "toolkit/FullScreenInputHandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "tests/platform/ui/SceneFieldContext.h"
#include "tests/platform/ui/UiFixture.h"
#include "toolkit/RegisterToolkitTypes.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using Journal = std::vector<std::string>;

// The tolerance absorbs the rounding of the camera's quarter turn, which does not land exactly on
// +x in float arithmetic.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class FullScreenInputHandlerTest : public engine::test::UiFixture {
protected:
    FullScreenInputHandlerTest() {
        GameObject* cameraObject = engine_.CreateGameObject("Camera");
        // Off the origin and turned away from +z, so a handler that ignored either the position or
        // the rotation would give another point. With a distance of 5 the hit is (1 + 5, 2, 3) =
        // (6, 2, 3).
        cameraObject->GetTransform().SetPosition({1, 2, 3});
        cameraObject->GetTransform().SetRotation(engine::Quat::AngleAxis(90, {0, 1, 0}));  // facing +x
        camera_ = cameraObject->AddComponent<engine::Camera>();
        receiver_ = engine_.CreateGameObject("Main");
        recorder_ = AddRecorder(receiver_, "main");
        handler_ = engine_.CreateGameObject("Input")->AddComponent<Brisko::FullScreenInputHandler>();
        handler_->attachedCamera = camera_;
        handler_->receiver = receiver_;
        handler_->distanceFromCamera = 5;
    }

    // These point to objects and components made through the engine; the fixture does not delete
    // them.
    engine::Camera* camera_;
    GameObject* receiver_;
    engine::test::EventRecorder* recorder_;
    Brisko::FullScreenInputHandler* handler_;
};

TEST_F(FullScreenInputHandlerTest, EveryTouchReachesTheReceiverWithTheHitInFrontOfTheCamera) {
    // Zero before the first touch, which is also what a touch on the corner pixel gives at the end
    // of this test.
    EXPECT_EQ(handler_->NormalizedScreenPosition(), (Vec2{0, 0}));
    Input().Press(0, {540, 1920});
    Step();
    EXPECT_EQ(TakeJournal(), Journal{"main.Down"});
    EXPECT_NEAR(handler_->NormalizedScreenPosition().x, 0.5f, 1e-6f);
    // y is divided by the width as well, so the longer axis runs past 1: 1920 / 1080 is about
    // 1.78.
    EXPECT_NEAR(handler_->NormalizedScreenPosition().y, 1920.0f / 1080.0f, 1e-6f);

    // A reference into the recorder, so it has to be read before a later event replaces the data.
    const engine::RaycastResult& hit = recorder_->last.pointerCurrentRaycast;
    EXPECT_EQ(hit.gameObject, receiver_);
    EXPECT_EQ(hit.raycaster, handler_);
    EXPECT_EQ(hit.distance, 5.0f);
    EXPECT_EQ(hit.index, 0.0f);
    ExpectNear(hit.worldPosition, {6, 2, 3});
    // The normal faces back to the camera, against its +x view direction.
    ExpectNear(hit.worldNormal, {-1, 0, 0});
    EXPECT_EQ(hit.screenPosition, (Vec2{540, 1920}));
    EXPECT_EQ(handler_->EventCamera(), camera_);

    // The move and the release fall into one frame, and the touch still ends as a click despite
    // the long jump.
    Input().Move(0, {0, 0});
    Input().Release(0, {0, 0});
    Step();
    EXPECT_EQ(TakeJournal(), (Journal{"main.Up", "main.Click"}));
    EXPECT_EQ(handler_->NormalizedScreenPosition(), (Vec2{0, 0}));
}

TEST_F(FullScreenInputHandlerTest, ThePositionIsDividedByTheShorterScreenSide) {
    struct Case {
        int width, height;
        Vec2 pixel, want;
    };
    // Portrait, landscape and square. The last case also shows that the position is not clamped:
    // -50 / 500 = -0.1.
    const std::vector<Case> cases{
        {1080, 1920, {1080, 960}, {1, 960.0f / 1080.0f}},
        {1920, 1080, {960, 1080}, {960.0f / 1080.0f, 1}},
        {500, 500, {250, -50}, {0.5f, -0.1f}},
    };
    for (const Case& c : cases) {
        // Set before the tap, so that the touch and the division use the same screen size.
        engine::Screen::SetSize(c.width, c.height);
        Tap(c.pixel);
        EXPECT_NEAR(handler_->NormalizedScreenPosition().x, c.want.x, 1e-6f) << c.width << "x" << c.height;
        EXPECT_NEAR(handler_->NormalizedScreenPosition().y, c.want.y, 1e-6f) << c.width << "x" << c.height;
    }
}

TEST_F(FullScreenInputHandlerTest, ItsHitCompetesWithOtherRaycastersHits) {
    GameObject* canvas = AddCanvas("Canvas", 0);
    // The image fills the lower half of the screen, up to y = 960, so the tap at 100 lands on it
    // and the one at 1500 misses it.
    AddRecorder(&AddImage("Button", canvas, {0, 0}, {1, 0.5f})->GetGameObject(), "button");
    Tap({540, 100});  // on the overlay image, which is nearer
    EXPECT_EQ(TakeJournal(), (Journal{"button.Down", "button.Up", "button.Click"}));
    Tap({540, 1500});
    EXPECT_EQ(TakeJournal(), (Journal{"main.Down", "main.Up", "main.Click"}));

    // Its index counts the hits already in the list.
    engine::PointerEventData pointer;
    pointer.position = {540, 100};
    std::vector<engine::RaycastResult> hits;
    // Three blank entries stand in for the hits of other raycasters, so the one the handler
    // appends must get index 3.
    std::vector<engine::RaycastResult> before(3);
    handler_->Raycast(pointer, before);
    EXPECT_EQ(before.back().index, 3.0f);
    engine_.Module<engine::EventSystem>().RaycastAll(pointer, hits);
    // The nearer image comes first and the handler second. The size is asserted so that hits[1]
    // exists.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].raycaster, handler_);
}

TEST_F(FullScreenInputHandlerTest, WithoutAReceiverThereIsNoHitButThePositionIsKept) {
    handler_->receiver = nullptr;
    handler_->attachedCamera = nullptr;
    Tap({108, 216});
    EXPECT_TRUE(TakeJournal().empty());
    // The position is recorded even when no hit results: 108 / 1080 = 0.1 and 216 / 1080 = 0.2.
    EXPECT_NEAR(handler_->NormalizedScreenPosition().x, 0.1f, 1e-6f);
    EXPECT_NEAR(handler_->NormalizedScreenPosition().y, 0.2f, 1e-6f);

    // An unset camera places the hit as a camera at the origin facing +z would.
    handler_->receiver = receiver_;
    Tap({1, 1});
    // The fixture's distance of 5 still applies, which gives (0, 0, 5).
    ExpectNear(recorder_->last.pointerCurrentRaycast.worldPosition, {0, 0, 5});
    EXPECT_EQ(handler_->EventCamera(), nullptr);
}

TEST_F(FullScreenInputHandlerTest, AssetFieldsWireTheCameraReceiverAndDistance) {
    Brisko::RegisterToolkitTypes();
    GameObject* root = engine_.CreateGameObject("Root");
    GameObject* input = engine_.CreateGameObject("Input", root);
    GameObject* target = engine_.CreateGameObject("Target", root);
    engine_.CreateGameObject("Camera", root)->AddComponent<engine::Camera>();
    // A second handler beside handler_, left bare so that the values checked below can come only
    // from the fields.
    auto* configured = input->AddComponent<Brisko::FullScreenInputHandler>();
    engine::test::SceneFieldContext context;
    // Node paths start at the configured object, so "../Camera" climbs from Input to Root and down
    // again. The camera field ends up with the component on that node, the receiver field with the
    // node itself.
    context.Configure(*input, {{"type", "FullScreenInputHandler"},
                               {"attachedCamera", {{"node", "../Camera"}}},
                               {"receiver", {{"node", "../Target"}}},
                               {"distanceFromCamera", 2.5}});
    context.Finish();
    EXPECT_EQ(configured->receiver, target);
    EXPECT_EQ(configured->attachedCamera, root->Find("Camera")->GetComponent<engine::Camera>());
    // 2.5 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(configured->distanceFromCamera, 2.5f);
}

}  // namespace
