#include "game/SlabClearance.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace {

using engine::Vec3;

TEST(SlabClearanceTest, ACameraInsideTheRoadLeavesAlongItsLineToTheTargetAndNowhereElseMoves) {
    engine::Engine engine;
    // A slab from y 4.5 to 5.5, and a box of another name that is no road.
    engine::GameObject* slab = engine.CreateGameObject("GeneratedFloor");
    slab->GetTransform().SetPosition({0, 5, 0});
    slab->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    engine::GameObject* other = engine.CreateGameObject("Scenery");
    other->GetTransform().SetPosition({0, 5, 40});
    other->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});

    const Vec3 target{0, 0, 0};
    const Vec3 inside{0, 5.2f, -2};
    const Vec3 placed = SlabClearance::Place(inside, target);
    const Vec3 along = (inside - target).Normalized();
    EXPECT_NEAR(Vec3::Cross(placed - target, along).Length(), 0.0f, 1e-4f) << "on the line to the target";
    EXPECT_NEAR(placed.y, 5.5f + SlabClearance::kMargin * along.y, 1e-3f) << "just above the slab's top";

    // clang-format off
    const Vec3 untouched[] = {
        {0, 8, -2},     // above the slab
        {0, 3, -1},     // under it
        {0, 5.2f, 38},  // inside a box that is not road
    };
    // clang-format on
    for (const Vec3& camera : untouched) {
        const Vec3 result = SlabClearance::Place(camera, camera.z > 20 ? Vec3{0, 0, 40} : target);
        EXPECT_EQ(result, camera) << camera.y << " " << camera.z;
    }
}

}  // namespace
