#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Vec3.h"

/// An engine with a real physics world (made by the first body), stepped in frames of 1/60 s.
class GameTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::Engine engine_;
};

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
