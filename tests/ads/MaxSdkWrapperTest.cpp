/*
 * Runs MaxSdkWrapper against the engine's MaxSdk module, whose delays, revenue and consent state
 * come from ServiceSettings. Two records are compared: calls_, holding the names of the game
 * callbacks that ran, and Sdk().Calls(), holding what the wrapper asked of the SDK. The working
 * order is Make, which configures the SDK and builds the wrapper, then Initialise, which steps
 * past the start-up delay, then Start, which subscribes the ad events. Some tests break this order
 * on purpose, and others raise SDK events by hand to reach the handlers directly.
 */
#include "ads/MaxSdkWrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/sdk/MaxSdk.h"

namespace {

using Brisko::MaxSdkWrapper;
using engine::LogLevel;
using engine::MaxSdk;
using State = MaxSdk::ConsentDialogState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every callback set, each recording its name (and the revenue).
MaxSdkWrapper::Callbacks Recording(std::vector<std::string>& out) {
    // The inner lambdas refer to the caller's vector and not to anything local, so they stay valid
    // after this function returns, but the vector must outlive the wrapper. Revenue is written
    // after the name, as in "OnBannerRevenuePaid 0.002".
    auto plain = [&out](const char* name) { return [&out, name] { out.emplace_back(name); }; };
    auto revenue = [&out](const char* name) {
        return [&out, name](double r) {
            std::ostringstream s;
            s << name << " " << r;
            out.push_back(s.str());
        };
    };
    MaxSdkWrapper::Callbacks c;
    c.OnBannerLoaded = plain("OnBannerLoaded");
    c.OnBannerClicked = plain("OnBannerClicked");
    c.OnBannerRevenuePaid = revenue("OnBannerRevenuePaid");
    c.OnInterstitialLoadFailed = plain("OnInterstitialLoadFailed");
    c.OnInterstitialFailedToDisplay = plain("OnInterstitialFailedToDisplay");
    c.OnInterstitialDisplayed = plain("OnInterstitialDisplayed");
    c.OnInterstitialClicked = plain("OnInterstitialClicked");
    c.OnInterstitialHidden = plain("OnInterstitialHidden");
    c.OnInterstitialRevenuePaid = revenue("OnInterstitialRevenuePaid");
    c.OnRewardedLoadFailed = plain("OnRewardedLoadFailed");
    c.OnRewardedFailedToDisplay = plain("OnRewardedFailedToDisplay");
    c.OnRewardedDisplayed = plain("OnRewardedDisplayed");
    c.OnRewardedClicked = plain("OnRewardedClicked");
    c.OnRewardedReceivedReward = plain("OnRewardedReceivedReward");
    c.OnRewardedHidden = plain("OnRewardedHidden");
    c.OnRewardedRevenuePaid = revenue("OnRewardedRevenuePaid");
    return c;
}

class MaxSdkWrapperTest : public ::testing::Test {
protected:
    // Only fills in the settings. Make passes them to the SDK, so a test that needs other values
    // changes them before calling Make.
    void SetUp() override {
        settings_.initializationDelay = 1.0f;
        settings_.loadDelay = 0.5f;
        settings_.displayDuration = 2.0f;
        settings_.revenue = 0.002;
        settings_.consentDialogState = State::DoesNotApply;
    }
    MaxSdk& Sdk() { return engine_.Module<MaxSdk>(); }
    // Configuring has to come first, because the wrapper's constructor already starts the SDK when
    // it has a key, and start-up uses these settings.
    std::unique_ptr<MaxSdkWrapper> Make(const std::string& key, const std::string& interstitial = "inter",
                                        const std::string& rewarded = "reward", const std::string& banner = "banner") {
        Sdk().Configure(settings_);
        return std::make_unique<MaxSdkWrapper>(Recording(calls_), key, interstitial, rewarded, banner);
    }
    void Initialise() { engine_.StepSeconds(settings_.initializationDelay, 0.1f); }
    /// Raises every ad event of the SDK once, each with the given revenue.
    void RaiseEveryAdEvent(double revenue) {
        // Invokes the events directly, with no loading, showing or delay. There are 16 of them,
        // three of which report paid revenue. Banner clicked comes before banner loaded, and the
        // expected lists follow this order.
        MaxSdk& s = Sdk();
        const MaxSdk::AdInfo info{"unit", "net", revenue};
        const MaxSdk::ErrorInfo error{1, "e"};
        s.onBannerAdClicked.Invoke("banner", info);
        s.onBannerAdLoaded.Invoke("banner", info);
        s.onBannerAdRevenuePaid.Invoke("banner", info);
        s.onInterstitialAdLoadFailed.Invoke("inter", error);
        s.onInterstitialAdFailedToDisplay.Invoke("inter", error, info);
        s.onInterstitialAdDisplayed.Invoke("inter", info);
        s.onInterstitialAdClicked.Invoke("inter", info);
        s.onInterstitialAdHidden.Invoke("inter", info);
        s.onInterstitialAdRevenuePaid.Invoke("inter", info);
        s.onRewardedAdLoadFailed.Invoke("reward", error);
        s.onRewardedAdFailedToDisplay.Invoke("reward", error, info);
        s.onRewardedAdDisplayed.Invoke("reward", info);
        s.onRewardedAdClicked.Invoke("reward", info);
        s.onRewardedAdReceivedReward.Invoke("reward", MaxSdk::Reward{"coins", 1}, info);
        s.onRewardedAdHidden.Invoke("reward", info);
        s.onRewardedAdRevenuePaid.Invoke("reward", info);
    }

    engine::Engine engine_;
    MaxSdk::ServiceSettings settings_;
    std::vector<std::string> calls_;
};

TEST_F(MaxSdkWrapperTest, AnEmptyKeyLogsOneErrorAndGivesAReadyWrapperWithoutAds) {
    // Capture starts before Make because the error is logged during construction; a later start
    // would miss it.
    engine::LogCapture log;
    auto wrapper = Make("");
    EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre("MaxSdkWrapper: key is empty."));
    EXPECT_TRUE(wrapper->SdkReady());
    wrapper->Start();
    EXPECT_FALSE(wrapper->StartBanner());
    wrapper->LoadInterstitial();
    wrapper->LoadRewarded();
    engine_.StepSeconds(5.0f, 0.1f);
    EXPECT_FALSE(wrapper->InterstitialReady());
    EXPECT_FALSE(wrapper->RewardedReady());
    EXPECT_THAT(Sdk().Calls(), IsEmpty()) << "nothing is asked of the SDK";
    // Showing with nothing loaded is reported to the game as a load failure, at once and without a
    // request to the SDK.
    wrapper->ShowInterstitial();
    EXPECT_THAT(calls_, ElementsAre("OnInterstitialLoadFailed"));
    wrapper->ShowRewarded();
    EXPECT_THAT(calls_, ElementsAre("OnInterstitialLoadFailed", "OnRewardedLoadFailed"));
    wrapper->ShowMediationDebugger();
    EXPECT_THAT(Sdk().Calls(), ElementsAre("ShowMediationDebugger"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(MaxSdkWrapperTest, AKeyStartsTheSdkAndTheWrapperIsReadyWhenTheSdkSaysSo) {
    engine::LogCapture log;
    auto wrapper = Make("the-sdk-key");
    EXPECT_THAT(Sdk().Calls(), ElementsAre("SetSdkKey", "InitializeSdk"));
    EXPECT_EQ(Sdk().SdkKey(), "the-sdk-key");
    EXPECT_FALSE(wrapper->SdkReady());
    wrapper->ShowMediationDebugger();
    EXPECT_EQ(Sdk().Calls().size(), 2u) << "no debugger before initialisation";
    Initialise();
    EXPECT_TRUE(wrapper->SdkReady());
    wrapper->ShowMediationDebugger();
    EXPECT_EQ(Sdk().Calls().back(), "ShowMediationDebugger");
    EXPECT_EQ(log.CountContaining("the-sdk-key"), 0u) << "the key is never logged";
}

TEST_F(MaxSdkWrapperTest, TheConsentStateBecomesAThreeValuedFlagAndStartGrantsConsentOnlyWhenItApplies) {
    struct Case {
        State state;
        std::optional<bool> needs;
        const char* logLine;
    };
    const Case cases[] = {
        {State::Unknown, std::nullopt, "MaxSdkBase.ConsentDialogState= Unknown"},
        {State::Applies, true, "MaxSdkBase.ConsentDialogState= Applies"},
        {State::DoesNotApply, false, "MaxSdkBase.ConsentDialogState= DoesNotApply"},
    };
    for (const Case& c : cases) {
        // A new engine for each case gives a new SDK module, so consent granted in the Applies
        // case cannot carry over into the next one.
        engine::Engine e;
        MaxSdk& sdk = e.Module<MaxSdk>();
        settings_.consentDialogState = c.state;
        sdk.Configure(settings_);
        engine::LogCapture log;
        MaxSdkWrapper wrapper({}, "key", "", "", "");
        e.StepSeconds(settings_.initializationDelay, 0.1f);
        EXPECT_THAT(log.Messages(LogLevel::Info), ElementsAre(c.logLine));
        EXPECT_EQ(wrapper.NeedsGdprConsent(), c.needs) << c.logLine;
        wrapper.Start();
        // Comparing an optional with true is false for nullopt as well as for false, so both
        // Unknown and DoesNotApply take the else branch.
        if (c.needs == true) {
            EXPECT_EQ(log.CountContaining("MaxSdkWrapper.Start() : MaxSdk.SetHasUserConsent(true)"), 1u);
            EXPECT_EQ(sdk.HasUserConsent(), true);
        } else {
            EXPECT_EQ(sdk.HasUserConsent(), std::nullopt) << c.logLine;
        }
    }
}

TEST_F(MaxSdkWrapperTest, AConsentStateOutsideTheKnownOnesLeavesTheFlagAsItWas) {
    settings_.consentDialogState = State::Applies;
    auto wrapper = Make("key");
    Initialise();
    engine::LogCapture log;
    // A second initialisation event with a value outside the enum's names. The flag was set to
    // true by the first event, so a handler that reset it would be noticed.
    Sdk().onSdkInitialized.Invoke({static_cast<State>(7)});
    EXPECT_EQ(wrapper->NeedsGdprConsent(), true);
    EXPECT_THAT(log.Messages(LogLevel::Info), ElementsAre("MaxSdkBase.ConsentDialogState= Undefined"));
}

TEST_F(MaxSdkWrapperTest, StartBeforeTheSdkIsInitialisedSubscribesNothingForGood) {
    auto wrapper = Make("key");
    // Start subscribes only if the SDK is ready at that moment. The wrapper does become ready
    // later, but nothing makes up for the early call, so callers have to wait for SdkReady before
    // Start.
    wrapper->Start();
    Initialise();
    EXPECT_TRUE(wrapper->SdkReady());
    wrapper->LoadInterstitial();
    wrapper->LoadRewarded();
    engine_.StepSeconds(1.0f, 0.1f);
    EXPECT_FALSE(wrapper->InterstitialReady());
    EXPECT_FALSE(wrapper->RewardedReady());
    EXPECT_THAT(Sdk().Calls(), ElementsAre("SetSdkKey", "InitializeSdk")) << "loads ask nothing";
    RaiseEveryAdEvent(0.5);
    EXPECT_THAT(calls_, IsEmpty()) << "no ad event is subscribed";
}

TEST_F(MaxSdkWrapperTest, EachSdkEventCallsItsOwnCallbackAndRevenueOnlyWhenAboveZero) {
    auto wrapper = Make("key");
    Initialise();
    wrapper->Start();
    // No frame runs after this call, so the SDK's own banner events, due after the load delay, do
    // not mix with those raised by hand.
    EXPECT_FALSE(wrapper->StartBanner());
    RaiseEveryAdEvent(0.002);
    EXPECT_THAT(calls_, ElementsAre("OnBannerClicked", "OnBannerLoaded", "OnBannerRevenuePaid 0.002",
                                    "OnInterstitialLoadFailed", "OnInterstitialFailedToDisplay",
                                    "OnInterstitialDisplayed", "OnInterstitialClicked", "OnInterstitialHidden",
                                    "OnInterstitialRevenuePaid 0.002", "OnRewardedLoadFailed",
                                    "OnRewardedFailedToDisplay", "OnRewardedDisplayed", "OnRewardedClicked",
                                    "OnRewardedReceivedReward", "OnRewardedHidden", "OnRewardedRevenuePaid 0.002"));
    calls_.clear();
    RaiseEveryAdEvent(0.0);
    // Without revenue the three paid callbacks stay silent, which leaves 16 - 3 = 13 names.
    EXPECT_EQ(calls_.size(), 13u);
    EXPECT_EQ(std::count_if(calls_.begin(), calls_.end(),
                            [](const std::string& s) { return s.find("RevenuePaid") != std::string::npos; }),
              0);
}

TEST_F(MaxSdkWrapperTest, UnsetCallbacksAreSkipped) {
    Sdk().Configure(settings_);
    MaxSdkWrapper wrapper({}, "key", "inter", "reward", "banner");
    Initialise();
    wrapper.Start();
    wrapper.StartBanner();
    // Calling an empty std::function would throw std::bad_function_call.
    EXPECT_NO_THROW(RaiseEveryAdEvent(1.0));
    // Nothing is loaded, so both shows take the load-failed path, whose callbacks are unset too.
    // The revenue of 1.0 above likewise made sure the paid path was reached.
    EXPECT_NO_THROW(wrapper.ShowInterstitial());
    EXPECT_NO_THROW(wrapper.ShowRewarded());
}

TEST_F(MaxSdkWrapperTest, AFullInterstitialAndRewardedRoundTrip) {
    engine::LogCapture log;
    auto wrapper = Make("key");
    Initialise();
    wrapper->Start();
    // This early show must not reach the SDK: the request list and the log count at the end have
    // room for one ShowInterstitial, the later one.
    wrapper->ShowInterstitial();
    EXPECT_THAT(calls_, ElementsAre("OnInterstitialLoadFailed")) << "shown before it was loaded";
    calls_.clear();
    wrapper->LoadInterstitial();
    wrapper->LoadRewarded();
    EXPECT_FALSE(wrapper->InterstitialReady());
    engine_.StepSeconds(settings_.loadDelay, 0.1f);
    ASSERT_TRUE(wrapper->InterstitialReady());
    ASSERT_TRUE(wrapper->RewardedReady());
    wrapper->ShowInterstitial();
    // One frame more than the 2 s display, so the interstitial has closed before the rewarded ad
    // is shown.
    engine_.StepSeconds(settings_.displayDuration + 0.1f, 0.1f);
    wrapper->ShowRewarded();
    engine_.StepSeconds(settings_.displayDuration + 0.1f, 0.1f);
    EXPECT_THAT(calls_, ElementsAre("OnInterstitialDisplayed", "OnInterstitialRevenuePaid 0.002",
                                    "OnInterstitialHidden", "OnRewardedDisplayed", "OnRewardedRevenuePaid 0.002",
                                    "OnRewardedReceivedReward", "OnRewardedHidden"));
    EXPECT_EQ(log.CountContaining("MaxSdk.ShowInterstitial"), 1u);
    EXPECT_EQ(log.CountContaining("MaxSdk.ShowRewarded"), 1u);
    EXPECT_THAT(Sdk().Calls(),
                ElementsAre("SetSdkKey", "InitializeSdk", "LoadInterstitial(inter)", "LoadRewardedAd(reward)",
                            "ShowInterstitial(inter)", "ShowRewardedAd(reward)"));
}

TEST_F(MaxSdkWrapperTest, ALoadFailureReachesTheGameAndNothingRetries) {
    settings_.failLoads = true;
    auto wrapper = Make("key");
    Initialise();
    wrapper->Start();
    wrapper->LoadInterstitial();
    // Six times the load delay of 0.5 s, so a retry after the failure would have added a second
    // request to the count below.
    engine_.StepSeconds(3.0f, 0.1f);
    EXPECT_THAT(calls_, ElementsAre("OnInterstitialLoadFailed"));
    EXPECT_EQ(std::count(Sdk().Calls().begin(), Sdk().Calls().end(), "LoadInterstitial(inter)"), 1);
}

TEST_F(MaxSdkWrapperTest, StartBannerCreatesAWhiteTranslucentBannerAtTheBottomAndStillReturnsFalse) {
    auto wrapper = Make("key");
    EXPECT_FALSE(wrapper->StartBanner()) << "not initialised";
    wrapper->HideBanner();
    EXPECT_EQ(Sdk().Calls().size(), 2u);
    Initialise();
    // The banner is created and shown, yet the result is false, just as before initialisation.
    // Callers cannot learn from it whether a banner exists; the dummy returns true here.
    EXPECT_FALSE(wrapper->StartBanner());
    wrapper->HideBanner();
    EXPECT_THAT(Sdk().Calls(), ElementsAre("SetSdkKey", "InitializeSdk", "CreateBanner(banner, BottomCenter)",
                                           "SetBannerBackgroundColor(banner, 1, 1, 1, 0.8)", "ShowBanner(banner)",
                                           "HideBanner(banner)"));
    engine_.StepSeconds(settings_.loadDelay, 0.1f);
    EXPECT_THAT(calls_, ElementsAre("OnBannerLoaded", "OnBannerRevenuePaid 0.002"));

    auto noBanner = Make("key", "inter", "reward", "");
    Initialise();
    // Counted after this wrapper's own start-up requests, so just what StartBanner and HideBanner
    // ask for could change it.
    const auto before = Sdk().Calls().size();
    EXPECT_FALSE(noBanner->StartBanner());
    noBanner->HideBanner();
    EXPECT_EQ(Sdk().Calls().size(), before);
}

TEST_F(MaxSdkWrapperTest, AWrapperThatIsGoneHearsNoMoreEvents) {
    auto wrapper = Make("key");
    Initialise();
    wrapper->Start();
    wrapper->StartBanner();
    wrapper.reset();
    // The callbacks write to calls_, which outlives the wrapper, so a subscription left behind
    // could show up as a recorded name. The handler count below also covers the initialisation
    // event, subscribed apart from the ad events that Start adds.
    RaiseEveryAdEvent(1.0);
    Sdk().onSdkInitialized.Invoke({State::Applies});
    EXPECT_THAT(calls_, IsEmpty());
    EXPECT_EQ(Sdk().onSdkInitialized.HandlerCount(), 0u);
}

}  // namespace
