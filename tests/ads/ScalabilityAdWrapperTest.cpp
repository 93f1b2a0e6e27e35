/*
 * Drives the ad wiring component in a small engine scene and judges it by the calls the SDK
 * modules recorded and by the captured log. Settings come from environment variables, so each test
 * sets them before AddWiring, whose single frame lets the component wake and start. Codes are then
 * entered as simulated taps, and every completed code is expected to add one ShowMediationDebugger
 * call once the component's conditions are met. The fixture saves and restores the process-wide
 * environment and data folder around each test.
 */
#include "ads/ScalabilityAdWrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Screen.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/MaxSdk.h"
#include "platform/ui/EventSystem.h"
#include "toolkit/HiddenCommand.h"

namespace {

namespace fs = std::filesystem;
using Brisko::ScalabilityAdWrapper;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The position of a name here is also its slot in saved_, so both arrays and the loops over them
// must keep the same length of three.
const char* const kVariables[] = {"QUILLO_AD_SDK_KEY", "QUILLO_ATTRIBUTION_API_KEY", "QUILLO_HIDDEN_CODE"};

// A scene with a hidden command and the wiring component; the secrets come from the variables the
// test sets (the data folder is an empty temporary one), and taps go through the event system.
class ScalabilityAdWrapperTest : public ::testing::Test {
protected:
    ScalabilityAdWrapperTest() {
        for (int i = 0; i < 3; ++i) {
            // The value is copied into a string before unsetenv, because the pointer from getenv
            // may not outlive the change. A variable that was not set leaves its slot empty, which
            // the destructor tells apart from one set to an empty text.
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
            ::unsetenv(kVariables[i]);
        }
        // The process id keeps test processes running side by side out of each other's folder.
        dataDir_ = fs::temp_directory_path() / ("quillo-ads-" + std::to_string(::getpid()));
        fs::create_directories(dataDir_);
        engine::Application::SetDataDirectoryOverride(dataDir_);
        hiddenCommand_ = engine_.CreateGameObject("HiddenCommand")->AddComponent<Brisko::HiddenCommand>();
    }
    ~ScalabilityAdWrapperTest() override {
        for (int i = 0; i < 3; ++i) {
            // A variable that was absent before the test is removed again rather than set to an
            // empty text.
            if (saved_[i])
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
        engine::Application::SetDataDirectoryOverride(std::nullopt);
        fs::remove_all(dataDir_);
    }

    /// The component as the scene holds it; it reads the settings as it wakes and starts on the next frame.
    ScalabilityAdWrapper* AddWiring(bool withHiddenCommand = true) {
        auto* wiring = engine_.CreateGameObject("Ads")->AddComponent<ScalabilityAdWrapper>();
        // The field is assigned after AddComponent but before the first frame, so it is in place
        // when the component starts.
        if (withHiddenCommand) wiring->hiddenCommand = hiddenCommand_;
        Step();
        return wiring;
    }
    void Step() { engine_.Step(1.0f / 60.0f); }
    /// Taps the grid cell of each digit: "1" "2" "3" along the bottom row, "7" "8" "9" at the top.
    void EnterCode(const std::string& code) {
        auto& input = engine_.Module<engine::EventSystem>().Input();
        for (char c : code) {
            // Digits count from the bottom left, three to a row. For '6', d is 5, so the column is
            // 2 and the row is 1, and the tap lands at 2.5/3 of the width and 1.5/3 of the height,
            // the middle of that cell. Only '1' to '9' give a cell on the grid; '0' would make d
            // negative.
            const int d = c - '1';
            const engine::Vec2 p{(d % 3 + 0.5f) * engine::Screen::Width() / 3.0f,
                                 (d / 3 + 0.5f) * engine::Screen::Height() / 3.0f};
            // Press and release each get a frame of their own, so the event system sees them as
            // two separate states.
            input.Press(0, p);
            Step();
            input.Release(0, p);
            Step();
        }
    }
    long DebuggerRequests() {
        // The call list is cumulative, so the tests compare running totals such as 1 and then 2.
        const auto& calls = engine_.Module<engine::MaxSdk>().Calls();
        return std::count(calls.begin(), calls.end(), "ShowMediationDebugger");
    }

    std::optional<std::string> saved_[3];
    fs::path dataDir_;
    engine::Engine engine_;
    Brisko::HiddenCommand* hiddenCommand_ = nullptr;
};

TEST_F(ScalabilityAdWrapperTest, WithBothKeysEmptyOneErrorNoAttributionAndTheCodeStillAsksForTheDebugger) {
    ::setenv("QUILLO_HIDDEN_CODE", "159", 1);
    engine::LogCapture log;
    AddWiring();
    EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre("MaxSdkWrapper: key is empty."));
    EXPECT_THAT(engine_.Module<engine::AttributionSdk>().Calls(), IsEmpty());
    EXPECT_EQ(DebuggerRequests(), 0);
    EnterCode("159");
    EXPECT_EQ(DebuggerRequests(), 1);
    // The first "159" must have been used up: if its digits still counted, these two taps could
    // not be told from a new start. The total stays at 1 until the final 9 completes a second full
    // entry.
    EnterCode("15");
    EXPECT_EQ(DebuggerRequests(), 1) << "not yet the whole code again";
    EnterCode("9");
    EXPECT_EQ(DebuggerRequests(), 2);
    EXPECT_EQ(log.CountContaining("159"), 0u) << "the code is never logged";
}

TEST_F(ScalabilityAdWrapperTest, TheKeysFromTheSettingsStartTheSdkAndAttributionWithoutBeingLogged) {
    ::setenv("QUILLO_AD_SDK_KEY", "sdk-key-from-env", 1);
    ::setenv("QUILLO_ATTRIBUTION_API_KEY", "attribution-key-from-env", 1);
    ::setenv("QUILLO_HIDDEN_CODE", "7", 1);
    engine::LogCapture log;
    AddWiring();
    auto& sdk = engine_.Module<engine::MaxSdk>();
    EXPECT_THAT(sdk.Calls(), ElementsAre("SetSdkKey", "InitializeSdk")) << "no ad units, no Start";
    EXPECT_EQ(sdk.SdkKey(), "sdk-key-from-env");
    auto& attribution = engine_.Module<engine::AttributionSdk>();
    EXPECT_THAT(attribution.Calls(), ElementsAre("GetInstance", "RegisterAppForAdNetworkAttribution", "Connect"));
    EXPECT_NE(attribution.FindInstance("attribution-key-from-env"), nullptr);

    EnterCode("7");
    EXPECT_EQ(DebuggerRequests(), 0) << "the SDK is not initialised yet";
    // Two simulated seconds in steps of 0.1 give the SDK time to finish initialising; the same tap
    // is then repeated and counts.
    engine_.StepSeconds(2.0f, 0.1f);
    ASSERT_TRUE(sdk.IsInitialized());
    EnterCode("7");
    EXPECT_EQ(DebuggerRequests(), 1);
    EXPECT_EQ(sdk.HasUserConsent(), std::nullopt) << "Start is never called";
    for (const auto& line : log.Lines()) {
        // Both keys end in this text, so one search covers them both.
        EXPECT_EQ(line.message.find("key-from-env"), std::string::npos) << line.message;
    }
}

TEST_F(ScalabilityAdWrapperTest, FaultyWiringOrCodeIsReportedAndTheSdkStartsAnyway) {
    {
        // This capture ends with its block, so the exact error list checked below holds only what
        // the second component logs.
        engine::LogCapture log;
        AddWiring(false);
        EXPECT_EQ(log.CountContaining("ScalabilityAdWrapper: hiddenCommand is not set"), 1u);
        EXPECT_EQ(log.CountContaining("MaxSdkWrapper: key is empty."), 1u);
    }
    ::setenv("QUILLO_HIDDEN_CODE", "12a0", 1);
    engine::LogCapture log;
    AddWiring();
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("ScalabilityAdWrapper: the hidden code from the settings is not used: HiddenCommand: the "
                            "code may hold only the digits 1 to 9",
                            "MaxSdkWrapper: key is empty."));
    // These are the valid leading digits of the refused "12a0"; tapping them shows that no
    // shortened code was taken over from it.
    EnterCode("12");
    EXPECT_EQ(DebuggerRequests(), 0);
}

TEST_F(ScalabilityAdWrapperTest, TheActionOfADestroyedComponentDoesNothing) {
    ::setenv("QUILLO_HIDDEN_CODE", "5", 1);
    ScalabilityAdWrapper* wiring = AddWiring();
    engine::Destroy(&wiring->GetGameObject());
    // Destroy takes effect with the frame, so one step is needed before tapping. The hidden
    // command sits on another object and lives on, which means the taps still reach it after its
    // listener is gone.
    Step();
    EXPECT_NO_THROW(EnterCode("5"));
    EXPECT_EQ(DebuggerRequests(), 0);
}

}  // namespace
