/*
 * Forwards load, show and banner requests to the ad SDK module and relays the SDK's events to the
 * caller's callbacks. Construction subscribes to the initialisation event and starts the SDK; that
 * event stores the consent state and opens the sdkInitialized_ gate. Start then subscribes the
 * full-screen events of each kind that has a unit id and sets that kind's flag, which its load,
 * ready and show methods depend on. A caller therefore waits for SdkReady, calls Start, loads an
 * ad, and shows it once the matching ready query is true.
 */
#include "ads/MaxSdkWrapper.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Brisko {

namespace {
// White at 80 % opacity.
const engine::ColorF kBannerBackground{1.0f, 1.0f, 1.0f, 0.8f};
}  // namespace

MaxSdkWrapper::MaxSdkWrapper(Callbacks callbacks, const std::string& sdkKey, std::string interstitialUnitId,
                             std::string rewardedUnitId, std::string bannerUnitId)
    : MaxSdkWrapperBase(std::move(callbacks)),
      sdk_(engine::Engine::Current().Module<engine::MaxSdk>()) {
    // This exit comes before the unit ids are stored, so they stay empty and the banner, load and
    // show methods never reach the SDK, although the flag reads true.
    if (sdkKey.empty()) {
        engine::Log::Error("MaxSdkWrapper: key is empty.");
        sdkInitialized_ = true;
        return;
    }
    interstitialUnitId_ = std::move(interstitialUnitId);
    rewardedUnitId_ = std::move(rewardedUnitId);
    bannerUnitId_ = std::move(bannerUnitId);
    // Subscribed before InitializeSdk, so the event is not missed even if it is raised during that
    // call.
    Subscribe(sdk_.onSdkInitialized, &MaxSdkWrapper::OnSdkInitialized);
    sdk_.SetSdkKey(sdkKey);
    sdk_.InitializeSdk();
}

void MaxSdkWrapper::OnSdkInitialized(const engine::MaxSdk::SdkConfiguration& config) {
    using State = engine::MaxSdk::ConsentDialogState;
    engine::Log::Info("MaxSdkBase.ConsentDialogState= " +
                      std::string(engine::MaxSdk::ConsentDialogStateName(config.consentDialogState)));
    // An unknown state empties the optional, which callers can tell apart from a definite no.
    switch (config.consentDialogState) {
        case State::Unknown: needsConsentDialog_.reset(); break;
        case State::Applies: needsConsentDialog_ = true; break;
        case State::DoesNotApply: needsConsentDialog_ = false; break;
    }
    // Set last, so code that sees SdkReady() return true also finds the consent answer in place.
    sdkInitialized_ = true;
}

void MaxSdkWrapper::Start() {
    // Comparing an empty optional with true gives false, so consent is sent only for a definite
    // yes, not while the state is unknown.
    if (NeedsGdprConsent() == true) {
        engine::Log::Info("MaxSdkWrapper.Start() : MaxSdk.SetHasUserConsent(true)");
        sdk_.SetHasUserConsent(true);
    }
    InitializeInterstitial();
    InitializeRewarded();
}

void MaxSdkWrapper::InitializeInterstitial() {
    // Leaving here keeps interstitialInitialized_ false, which makes InterstitialReady false and
    // LoadInterstitial a no-op. Earlier calls are not checked for: a second one would add a second
    // set of subscriptions and deliver each event twice, so Start must run once.
    if (!sdkInitialized_ || interstitialUnitId_.empty()) return;
    Subscribe(sdk_.onInterstitialAdLoadFailed, &MaxSdkWrapper::OnInterstitialLoadFailedEvent);
    Subscribe(sdk_.onInterstitialAdFailedToDisplay, &MaxSdkWrapper::OnInterstitialAdFailedToDisplayEvent);
    Subscribe(sdk_.onInterstitialAdDisplayed, &MaxSdkWrapper::OnInterstitialDisplayedEvent);
    Subscribe(sdk_.onInterstitialAdClicked, &MaxSdkWrapper::OnInterstitialClickedEvent);
    Subscribe(sdk_.onInterstitialAdHidden, &MaxSdkWrapper::OnInterstitialHiddenEvent);
    Subscribe(sdk_.onInterstitialAdRevenuePaid, &MaxSdkWrapper::OnInterstitialRevenuePaid);
    interstitialInitialized_ = true;
}

void MaxSdkWrapper::InitializeRewarded() {
    if (!sdkInitialized_ || rewardedUnitId_.empty()) return;
    Subscribe(sdk_.onRewardedAdLoadFailed, &MaxSdkWrapper::OnRewardedAdLoadFailedEvent);
    Subscribe(sdk_.onRewardedAdFailedToDisplay, &MaxSdkWrapper::OnRewardedAdFailedToDisplayEvent);
    Subscribe(sdk_.onRewardedAdDisplayed, &MaxSdkWrapper::OnRewardedAdDisplayedEvent);
    Subscribe(sdk_.onRewardedAdClicked, &MaxSdkWrapper::OnRewardedAdClickedEvent);
    Subscribe(sdk_.onRewardedAdReceivedReward, &MaxSdkWrapper::OnRewardedAdReceivedRewardEvent);
    Subscribe(sdk_.onRewardedAdHidden, &MaxSdkWrapper::OnRewardedAdHiddenEvent);
    Subscribe(sdk_.onRewardedAdRevenuePaid, &MaxSdkWrapper::OnRewardedAdRevenuePaidEvent);
    rewardedInitialized_ = true;
}

bool MaxSdkWrapper::StartBanner() {
    if (!sdkInitialized_ || bannerUnitId_.empty()) return false;
    // Handlers go in before CreateBanner, so a load event raised by that call is already relayed.
    Subscribe(sdk_.onBannerAdClicked, &MaxSdkWrapper::OnBannerAdClickedEvent);
    Subscribe(sdk_.onBannerAdLoaded, &MaxSdkWrapper::OnBannerAdLoadedEvent);
    Subscribe(sdk_.onBannerAdRevenuePaid, &MaxSdkWrapper::OnBannerAdRevenuePaid);
    sdk_.CreateBanner(bannerUnitId_, engine::MaxSdk::BannerPosition::BottomCenter);
    sdk_.SetBannerBackgroundColor(bannerUnitId_, kBannerBackground);
    sdk_.ShowBanner(bannerUnitId_);
    return false;
}

void MaxSdkWrapper::HideBanner() {
    if (sdkInitialized_ && !bannerUnitId_.empty()) sdk_.HideBanner(bannerUnitId_);
}

bool MaxSdkWrapper::InterstitialReady() const {
    // The flag is tested first, so the SDK is not asked about an empty unit id.
    return interstitialInitialized_ && sdk_.IsInterstitialReady(interstitialUnitId_);
}

bool MaxSdkWrapper::RewardedReady() const { return rewardedInitialized_ && sdk_.IsRewardedAdReady(rewardedUnitId_); }

void MaxSdkWrapper::LoadInterstitial() {
    if (interstitialInitialized_) sdk_.LoadInterstitial(interstitialUnitId_);
}

void MaxSdkWrapper::LoadRewarded() {
    if (rewardedInitialized_) sdk_.LoadRewardedAd(rewardedUnitId_);
}

void MaxSdkWrapper::ShowInterstitial() {
    // The callback runs before this method returns. A handler that answered by calling
    // ShowInterstitial again, with the ad still not ready, would recurse.
    if (!InterstitialReady()) {
        Call(callbacks_.OnInterstitialLoadFailed);
        return;
    }
    engine::Log::Info("MaxSdk.ShowInterstitial");
    sdk_.ShowInterstitial(interstitialUnitId_);
}

void MaxSdkWrapper::ShowRewarded() {
    if (!RewardedReady()) {
        Call(callbacks_.OnRewardedLoadFailed);
        return;
    }
    engine::Log::Info("MaxSdk.ShowRewarded");
    sdk_.ShowRewardedAd(rewardedUnitId_);
}

void MaxSdkWrapper::ShowMediationDebugger() {
    // Needs the initialised SDK but no unit id, so a wrapper made with empty unit ids can still
    // open the debugger.
    if (sdkInitialized_) sdk_.ShowMediationDebugger();
}

// Handlers: the SDK's arguments are dropped; revenue events pass the revenue on only when there is some.

void MaxSdkWrapper::OnBannerAdClickedEvent(const std::string&, const AdInfo&) { Call(callbacks_.OnBannerClicked); }

void MaxSdkWrapper::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) { Call(callbacks_.OnBannerLoaded); }

// An amount of 0.002 is passed on as it is, while 0, -1 or a NaN makes no call, because the
// comparison is then false.
void MaxSdkWrapper::OnBannerAdRevenuePaid(const std::string&, const AdInfo& info) {
    if (info.revenue > 0.0) Call(callbacks_.OnBannerRevenuePaid, info.revenue);
}

// ShowInterstitial uses the same callback for an ad that is not ready, so a handler cannot tell
// the two cases apart.
void MaxSdkWrapper::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo&) {
    Call(callbacks_.OnInterstitialLoadFailed);
}

void MaxSdkWrapper::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
    Call(callbacks_.OnInterstitialFailedToDisplay);
}

void MaxSdkWrapper::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {
    Call(callbacks_.OnInterstitialDisplayed);
}

void MaxSdkWrapper::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {
    Call(callbacks_.OnInterstitialClicked);
}

void MaxSdkWrapper::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    Call(callbacks_.OnInterstitialHidden);
}

void MaxSdkWrapper::OnInterstitialRevenuePaid(const std::string&, const AdInfo& info) {
    if (info.revenue > 0.0) Call(callbacks_.OnInterstitialRevenuePaid, info.revenue);
}

void MaxSdkWrapper::OnRewardedAdLoadFailedEvent(const std::string&, const ErrorInfo&) {
    Call(callbacks_.OnRewardedLoadFailed);
}

void MaxSdkWrapper::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
    Call(callbacks_.OnRewardedFailedToDisplay);
}

void MaxSdkWrapper::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    Call(callbacks_.OnRewardedDisplayed);
}

void MaxSdkWrapper::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) { Call(callbacks_.OnRewardedClicked); }

// The callback says only that a reward was earned; its kind and amount are not passed on, so the
// game has to decide what to grant.
void MaxSdkWrapper::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::MaxSdk::Reward&, const AdInfo&) {
    Call(callbacks_.OnRewardedReceivedReward);
}

void MaxSdkWrapper::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { Call(callbacks_.OnRewardedHidden); }

void MaxSdkWrapper::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    if (info.revenue > 0.0) Call(callbacks_.OnRewardedRevenuePaid, info.revenue);
}

}  // namespace Brisko
