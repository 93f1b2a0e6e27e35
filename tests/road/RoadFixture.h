/*
 * Shared setup for road tests, with an engine, a road component and helpers that add points and
 * fill in their fields. MakeRoad creates the objects, keeps them in road_ and pointsRoot_, and
 * returns the road without generating it. A test therefore calls Generate itself before it queries
 * the road.
 */
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Transform.h"
#include "road/DynamicRoad.h"
#include "road/RoadPoint.h"
#include "tests/platform/ui/SceneFieldContext.h"

/// Builds roads the way a level file does: a road object, a points root, and RoadPoints whose
/// editor fields are set through their field table.
class RoadFixture : public ::testing::Test {
protected:
    struct Point {
        engine::Vec3 position;
        float width = 13.0f;
        bool isEnd = false;
    };

    DynamicRoad& MakeRoad(const std::vector<Point>& points) {
        engine::GameObject* roadObject = engine_.CreateGameObject("Road");
        road_ = roadObject->AddComponent<DynamicRoad>();
        pointsRoot_ = engine_.CreateGameObject("Points", roadObject);
        road_->pointsRoot = pointsRoot_;
        for (const auto& p : points) AddPoint(*pointsRoot_, p);
        return *road_;
    }

    RoadPoint* AddPoint(engine::GameObject& parent, const Point& p) {
        // The counter is not reset between calls, so point names stay distinct within a test: P1,
        // P2 and so on.
        engine::GameObject* o = engine_.CreateGameObject("P" + std::to_string(++pointCount_), &parent);
        o->GetTransform().SetPosition(p.position);
        auto* point = o->AddComponent<RoadPoint>();
        Configure(*point, {{"width", p.width}, {"isEnd", p.isEnd}});
        return point;
    }

    template <class C>
    void Configure(C& component, const nlohmann::json& fields) {
        // The context is built on the component's own object and finished only after the table has
        // read the fields.
        engine::test::SceneFieldContext ctx(component.GetGameObject());
        engine::FieldTableOf<C>().Read(&component, fields, ctx);
        ctx.Finish();
    }

    engine::Engine engine_;
    // Both pointers are null until MakeRoad runs, and a second call redirects them to the new
    // road.
    DynamicRoad* road_ = nullptr;
    engine::GameObject* pointsRoot_ = nullptr;

private:
    int pointCount_ = 0;
};

// The tolerance is absolute and applies to each component separately, not to the distance between
// the points.
inline void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
