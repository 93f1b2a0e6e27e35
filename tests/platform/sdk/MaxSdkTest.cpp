/*
 * Exercises the MaxSdk module as a simulated ad service: calls are recorded as text, and their
 * results arrive later as events while the engine is stepped. Settings fix the delays, the consent
 * answer, the revenue and whether loads fail, so each test configures first, calls next and then
 * steps up to and past a deadline. Handlers stay connected only as long as the SdkSubscription
 * returned by Subscribe lives, which the last two tests check on SdkEvent itself.
 */
#include "platform/sdk/MaxSdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace {

using engine::MaxSdk;
using State = MaxSdk::ConsentDialogState;
using ::testing::ElementsAre;

class MaxSdkTest : public ::testing::Test {
protected:
    // Belongs to engine_ alone. Tests that build their own Engine for each loop turn must use that
    // engine's module instead.
    MaxSdk& Sdk() { return engine_.Module<MaxSdk>(); }
    engine::Engine engine_;
    std::vector<std::string> events_;
};

TEST_F(MaxSdkTest, InitialisationReportsTheConfiguredConsentStateAfterItsDelayOfRealTime) {
    for (State state : {State::Unknown, State::Applies, State::DoesNotApply}) {
        // A new engine for each state, because the initialised flag and the recorded calls would
        // otherwise carry over from the turn before.
        engine::Engine e;
        MaxSdk& sdk = e.Module<MaxSdk>();
        MaxSdk::ServiceSettings settings;
        settings.initializationDelay = 1.0f;
        settings.consentDialogState = state;
        sdk.Configure(settings);
        std::vector<State> reported;
        // The subscription must be held in a variable: once it is destroyed the handler is no
        // longer called.
        auto sub = sdk.onSdkInitialized.Subscribe(
            [&](const MaxSdk::SdkConfiguration& c) { reported.push_back(c.consentDialogState); });
        sdk.SetSdkKey("secret-key");
        sdk.InitializeSdk();
        // 0.5 s frames are clamped to 1/3 s of game time; the delay counts real time.
        e.Step(0.5f);
        EXPECT_FALSE(sdk.IsInitialized());
        EXPECT_TRUE(reported.empty());
        e.Step(0.5f);
        // Two frames make 1.0 s of real time but only 2/3 s of game time, so a delay measured in
        // game time would still be running here.
        EXPECT_TRUE(sdk.IsInitialized());
        EXPECT_THAT(reported, ElementsAre(state));
        EXPECT_EQ(sdk.SdkKey(), "secret-key");
        EXPECT_THAT(sdk.Calls(), ElementsAre("SetSdkKey", "InitializeSdk")) << "the key is not recorded";
    }
}

TEST_F(MaxSdkTest, InitialiseAgainWhileInitialisingIsIgnoredAndOnceInitialisedAnswersOnTheNextFrame) {
    int reported = 0;
    auto sub = Sdk().onSdkInitialized.Subscribe([&](const MaxSdk::SdkConfiguration&) { ++reported; });
    Sdk().InitializeSdk();
    Sdk().InitializeSdk();
    engine_.StepSeconds(1.0f, 0.1f);
    EXPECT_EQ(reported, 1);
    // Now that initialisation is done, a repeated call reports again after a single short frame.
    Sdk().InitializeSdk();
    engine_.Step(0.01f);
    EXPECT_EQ(reported, 2);
    // The ignored second call is recorded too, so the list shows what was asked for and not what
    // took effect.
    EXPECT_EQ(Sdk().Calls().size(), 3u);
}

TEST_F(MaxSdkTest, LoadsCompleteOrFailAfterTheLoadDelay) {
    for (bool fail : {false, true}) {
        engine::Engine e;
        MaxSdk& sdk = e.Module<MaxSdk>();
        MaxSdk::ServiceSettings settings;
        settings.loadDelay = 0.5f;
        settings.failLoads = fail;
        sdk.Configure(settings);
        std::vector<std::string> failed;
        auto s1 = sdk.onInterstitialAdLoadFailed.Subscribe(
            [&](const std::string& unit, const MaxSdk::ErrorInfo&) { failed.push_back("interstitial " + unit); });
        auto s2 = sdk.onRewardedAdLoadFailed.Subscribe(
            [&](const std::string& unit, const MaxSdk::ErrorInfo&) { failed.push_back("rewarded " + unit); });
        sdk.LoadInterstitial("i");
        sdk.LoadRewardedAd("r");
        e.Step(0.4f);
        EXPECT_FALSE(sdk.IsInterstitialReady("i"));
        EXPECT_TRUE(failed.empty());
        e.Step(0.1f);
        // 0.4 s and 0.1 s reach the 0.5 s load delay exactly. Success shows up as readiness,
        // failure as an event, and never both.
        EXPECT_EQ(sdk.IsInterstitialReady("i"), !fail);
        EXPECT_EQ(sdk.IsRewardedAdReady("r"), !fail);
        // "r" was loaded as a rewarded ad only, so the same name asked for as an interstitial is
        // not ready even when loads succeed.
        EXPECT_FALSE(sdk.IsInterstitialReady("r")) << "readiness is per kind and unit";
        if (fail)
            EXPECT_THAT(failed, ElementsAre("interstitial i", "rewarded r"));
        else
            EXPECT_TRUE(failed.empty());
        EXPECT_THAT(sdk.Calls(), ElementsAre("LoadInterstitial(i)", "LoadRewardedAd(r)"));
    }
}

TEST_F(MaxSdkTest, AShownAdIsDisplayedOnTheNextFrameAndHiddenAfterItsDuration) {
    MaxSdk::ServiceSettings settings;
    settings.loadDelay = 0.1f;
    settings.displayDuration = 2.0f;
    settings.revenue = 0.25;
    Sdk().Configure(settings);
    auto record = [this](const char* name) {
        // The trailing parameter pack accepts whatever follows the unit name, so one recorder fits
        // events with different argument lists.
        return [this, name](const std::string& unit, const auto&...) {
            events_.push_back(std::string(name) + " " + unit);
        };
    };
    // Holds the subscriptions until the test ends; their handlers write to events_ in the order in
    // which the events are raised.
    std::vector<engine::SdkSubscription> subs;
    subs.push_back(Sdk().onRewardedAdDisplayed.Subscribe(record("displayed")));
    subs.push_back(Sdk().onRewardedAdRevenuePaid.Subscribe([this](const std::string&, const MaxSdk::AdInfo& info) {
        events_.push_back("revenue " + std::to_string(info.revenue));
    }));
    subs.push_back(Sdk().onRewardedAdReceivedReward.Subscribe(record("reward")));
    subs.push_back(Sdk().onRewardedAdHidden.Subscribe(record("hidden")));
    subs.push_back(Sdk().onRewardedAdFailedToDisplay.Subscribe(record("failed")));

    // Showing an ad that was never loaded does not throw; the failure arrives as an event during
    // the next step.
    Sdk().ShowRewardedAd("r");
    engine_.Step(0.02f);
    EXPECT_THAT(events_, ElementsAre("failed r")) << "not loaded";

    events_.clear();
    Sdk().LoadRewardedAd("r");
    engine_.StepSeconds(0.1f, 0.02f);
    ASSERT_TRUE(Sdk().IsRewardedAdReady("r"));
    Sdk().ShowRewardedAd("r");
    EXPECT_FALSE(Sdk().IsRewardedAdReady("r")) << "a shown ad is used up";
    EXPECT_TRUE(events_.empty());
    engine_.Step(0.02f);
    // std::to_string prints a double with six decimals, so 0.25 becomes "0.250000".
    EXPECT_THAT(events_, ElementsAre("displayed r", "revenue 0.250000"));
    // 1.9 s after the display the 2 s duration is still running, so nothing is added. The further
    // 0.1 s ends it, and the reward comes before the hidden event.
    engine_.StepSeconds(1.9f, 0.02f);
    EXPECT_EQ(events_.size(), 2u);
    engine_.StepSeconds(0.1f, 0.02f);
    EXPECT_THAT(events_, ElementsAre("displayed r", "revenue 0.250000", "reward r", "hidden r"));
}

TEST_F(MaxSdkTest, BannerCallsAreRecordedWithTheirArgumentsAndTheBannerLoads) {
    std::vector<std::string> loaded;
    auto sub = Sdk().onBannerAdLoaded.Subscribe(
        [&](const std::string& unit, const MaxSdk::AdInfo&) { loaded.push_back(unit); });
    Sdk().CreateBanner("b", MaxSdk::BannerPosition::BottomCenter);
    Sdk().SetBannerBackgroundColor("b", engine::ColorF(1, 1, 1, 0.8f));
    Sdk().ShowBanner("b");
    Sdk().HideBanner("b");
    Sdk().SetHasUserConsent(true);
    Sdk().ShowMediationDebugger();
    EXPECT_THAT(Sdk().Calls(),
                ElementsAre("CreateBanner(b, BottomCenter)", "SetBannerBackgroundColor(b, 1, 1, 1, 0.8)",
                            "ShowBanner(b)", "HideBanner(b)", "SetHasUserConsent(true)", "ShowMediationDebugger"));
    EXPECT_EQ(Sdk().HasUserConsent(), true);
    // No separate load call is made: creating the banner starts its load, and the loaded event
    // arrives even though the banner has been hidden in the meantime.
    engine_.StepSeconds(1.0f, 0.1f);
    EXPECT_THAT(loaded, ElementsAre("b"));
}

TEST_F(MaxSdkTest, TheMediationDebuggerShowsTheStateOverEverythingUntilATapClosesIt) {
    MaxSdk::ServiceSettings settings;
    settings.consentDialogState = State::Applies;
    settings.loadDelay = 0.1f;
    Sdk().Configure(settings);
    Sdk().InitializeSdk();
    Sdk().SetHasUserConsent(false);
    Sdk().LoadInterstitial("i");
    // One second covers both the initialisation and the 0.1 s load, so the debugger has a settled
    // state to show.
    engine_.StepSeconds(1.0f, 0.1f);
    engine::LogCapture log;
    Sdk().ShowMediationDebugger();
    Sdk().ShowMediationDebugger();
    EXPECT_TRUE(Sdk().IsMediationDebuggerShown());
    // Each request writes its own log line, although the second one adds no second screen.
    EXPECT_EQ(
        log.CountContaining("MaxSdk mediation debugger: initialised yes, consent dialog applies yes, user consent "
                            "no, interstitial ready yes, rewarded ad ready no"),
        2u);

    std::vector<engine::GameObject*> screens;
    for (const auto& root : engine_.Roots())
        if (root->Name() == "MediationDebugger") screens.push_back(root.get());
    ASSERT_EQ(screens.size(), 1u) << "one screen however often it is asked for";
    const auto* canvas = screens[0]->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // 32767 is the largest signed 16-bit value; canvases with higher sorting orders are drawn on
    // top.
    EXPECT_EQ(canvas->SortingOrder(), 32767);
    std::vector<engine::ColorF> rows;
    for (const engine::Image* image : canvas->Images())
        if (image->GetGameObject().Name() == "Row") rows.push_back(image->Color());
    ASSERT_EQ(rows.size(), 5u);
    // The rows follow the order of the log line: initialised, consent applies, user consent,
    // interstitial, rewarded. The two reference colours are read from the first and third rows, so
    // the test depends on their being different and not on particular shades.
    const engine::ColorF yes = rows[0];
    const engine::ColorF no = rows[2];
    EXPECT_NE(yes, no);
    EXPECT_EQ(rows, (std::vector<engine::ColorF>{yes, yes, no, yes, no}));

    auto& input = engine_.Module<engine::EventSystem>().Input();
    // The press alone leaves the screen open; the release that completes the tap closes it.
    input.Press(0, {200, 300});
    engine_.Step(0.02f);
    EXPECT_TRUE(Sdk().IsMediationDebuggerShown());
    input.Release(0, {200, 300});
    engine_.Step(0.02f);
    EXPECT_FALSE(Sdk().IsMediationDebuggerShown());
    EXPECT_EQ(engine_.FindRoot("MediationDebugger"), nullptr);
}

TEST(SdkEventTest, AHandlerRunsWhileItsSubscriptionLivesAndNewOnesWaitForTheNextCall) {
    engine::SdkEvent<int> event;
    std::vector<std::string> calls;
    engine::SdkSubscription late;
    engine::SdkSubscription first = event.Subscribe([&](const int& v) {
        calls.push_back("first " + std::to_string(v));
        // Subscribes from inside a running call. The check on late makes this happen only once,
        // since the handler runs again for the value 2.
        if (!late) late = event.Subscribe([&](const int& w) { calls.push_back("late " + std::to_string(w)); });
    });
    {
        engine::SdkSubscription scoped = event.Subscribe([&](const int&) { calls.push_back("scoped"); });
        // "late" is added during this call and therefore misses the value 1. The scoped
        // subscription ends with the block, before the value 2 is sent.
        event.Invoke(1);
    }
    event.Invoke(2);
    // Leaves "late" as the one remaining handler, which is why only it sees the value 3 and the
    // count ends at 1.
    first.Reset();
    event.Invoke(3);
    EXPECT_THAT(calls, ElementsAre("first 1", "scoped", "first 2", "late 2", "late 3"));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(SdkEventTest, AHandlerUnsubscribedByAnEarlierOneInTheSameCallIsNotCalled) {
    engine::SdkEvent<> event;
    int secondCalls = 0;
    // Declared empty ahead of the first handler, which captures it by reference, and filled
    // afterwards. The handlers run in subscription order, so the first can drop the second before
    // its turn.
    engine::SdkSubscription second;
    engine::SdkSubscription first = event.Subscribe([&] { second.Reset(); });
    second = event.Subscribe([&] { ++secondCalls; });
    event.Invoke();
    EXPECT_EQ(secondCalls, 0);
}

}  // namespace
