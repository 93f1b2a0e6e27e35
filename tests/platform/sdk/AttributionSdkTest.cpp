/*
 * Checks the attribution SDK module, which keeps one instance per key and connects it after a
 * delay, and the reachability module, which returns the status last set. Engine steps supply the
 * time that the delay needs.
 */
#include "platform/sdk/AttributionSdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/sdk/NetworkReachability.h"

namespace {

using ::testing::ElementsAre;

TEST(AttributionSdkTest, AnInstanceRegistersAndConnectsAfterTheDelayOfRealTime) {
    engine::Engine engine;
    auto& sdk = engine.Module<engine::AttributionSdk>();
    sdk.Configure({.connectDelay = 0.5f});
    EXPECT_EQ(sdk.FindInstance("api-key"), nullptr);
    auto& instance = sdk.GetInstance("api-key");
    EXPECT_EQ(&sdk.GetInstance("api-key"), &instance) << "one instance per key";
    EXPECT_EQ(sdk.FindInstance("api-key"), &instance);
    EXPECT_EQ(sdk.FindInstance("other"), nullptr);
    instance.RegisterAppForAdNetworkAttribution();
    instance.Connect();
    EXPECT_TRUE(instance.IsRegisteredForAdNetworkAttribution());
    EXPECT_FALSE(instance.IsConnected());
    engine.Step(0.4f);
    EXPECT_FALSE(instance.IsConnected());
    // The steps add up to the 0.5 s delay in real time. The 0.4 s frame counts as only 1/3 s of
    // game time, so game time would be short at about 0.43 s.
    engine.Step(0.1f);
    EXPECT_TRUE(instance.IsConnected());
    // Both GetInstance calls are listed, while the FindInstance lookups and the key leave no
    // entry.
    EXPECT_THAT(sdk.Calls(),
                ElementsAre("GetInstance", "GetInstance", "RegisterAppForAdNetworkAttribution", "Connect"));
}

TEST(NetworkReachabilityTest, StartsReachableAndTakesTheValueItIsGiven) {
    engine::Engine engine;
    auto& reachability = engine.Module<engine::NetworkReachability>();
    EXPECT_EQ(reachability.Current(), engine::NetworkReachability::Status::LocalArea);
    reachability.Set(engine::NetworkReachability::Status::None);
    EXPECT_EQ(reachability.Current(), engine::NetworkReachability::Status::None);
}

}  // namespace
