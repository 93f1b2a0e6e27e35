/*
 * Checks that SwitchAdsByKey keeps the ad wiring from starting when its key is empty and lets it
 * start when a key is set. Each pass builds a new log capture and engine, adds the wiring, applies
 * the switch before the first step, and then reads the calls the MaxSdk module recorded.
 */
#include "app/SwitchAdsByKey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ads/ScalabilityAdWrapper.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/sdk/MaxSdk.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SwitchAdsByKeyTest, WithoutAKeyTheWiringNeverStartsAndOneInfoLineSaysSo) {
    // An empty data folder: the wiring's own read of the settings finds no config.json.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("quillo-ads-switch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    // The override outlives the engines made below, so it is undone at the end for the tests that
    // follow in this process.
    engine::Application::SetDataDirectoryOverride(data);
    for (const std::string key : {"", "key-from-the-settings"}) {
        SCOPED_TRACE("key '" + key + "'");
        engine::LogCapture log;
        engine::Engine engine;
        // Two wirings without a key still make one line.
        for (int i = 0; i < (key.empty() ? 2 : 1); ++i)
            engine.CreateGameObject("Ads")->AddComponent<Brisko::ScalabilityAdWrapper>()->maxSdkKey = key;
        SwitchAdsByKey(engine);
        // Gives the wiring time to start, so that an empty call list means it was held back and
        // not merely early.
        engine.StepSeconds(2.0f, 0.1f);
        const auto& calls = engine.Module<engine::MaxSdk>().Calls();
        if (key.empty()) {
            EXPECT_THAT(calls, IsEmpty());
            EXPECT_THAT(log.Messages(engine::LogLevel::Info), ElementsAre("ads are off"));
            EXPECT_THAT(log.Messages(engine::LogLevel::Error), IsEmpty()) << "the wrapper was never made";
        } else {
            // The match is exact in order and number: the key is set before the SDK is
            // initialized, and each call comes once.
            EXPECT_THAT(calls, ElementsAre("SetSdkKey", "InitializeSdk"));
            EXPECT_TRUE(engine.Module<engine::MaxSdk>().IsInitialized());
            EXPECT_EQ(log.CountContaining("ads are off"), 0u);
        }
    }
    engine::Application::SetDataDirectoryOverride(std::nullopt);
    std::filesystem::remove_all(data);
}

}  // namespace
