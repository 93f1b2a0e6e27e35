#include "ads/MaxSdkWrapper.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Brisko {

namespace {
const engine::ColorF kBannerBackground{1.0f, 1.0f, 1.0f, 0.8f};
}  // namespace

MaxSdkWrapper::MaxSdkWrapper(Callbacks callbacks, const std::string& sdkKey, std::string interstitialUnitId,
                             std::string rewardedUnitId, std::string bannerUnitId)
    : MaxSdkWrapperBase(std::move(callbacks)), sdk(engine::Engine::Current().Module<engine::MaxSdk>()) {
    if (sdkKey.empty()) {
        engine::Log::Error("MaxSdkWrapper: key is empty.");
        sdkInitialized = true;
        return;
    }
    this->interstitialUnitId = std::move(interstitialUnitId);
    this->rewardedUnitId = std::move(rewardedUnitId);
    this->bannerUnitId = std::move(bannerUnitId);
    Subscribe(sdk.onSdkInitialized, &MaxSdkWrapper::OnSdkInitialized);
    sdk.SetSdkKey(sdkKey);
    sdk.InitializeSdk();
}

void MaxSdkWrapper::OnSdkInitialized(const engine::MaxSdk::SdkConfiguration& config) {
    using State = engine::MaxSdk::ConsentDialogState;
    engine::Log::Info("MaxSdkBase.ConsentDialogState= " +
                      std::string(engine::MaxSdk::ConsentDialogStateName(config.consentDialogState)));
    switch (config.consentDialogState) {
        case State::Unknown: needsConsentDialog.reset(); break;
        case State::Applies: needsConsentDialog = true; break;
        case State::DoesNotApply: needsConsentDialog = false; break;
    }
    sdkInitialized = true;
}

void MaxSdkWrapper::Start() {
    if (NeedsGdprConsent() == true) {
        engine::Log::Info("MaxSdkWrapper.Start() : MaxSdk.SetHasUserConsent(true)");
        sdk.SetHasUserConsent(true);
    }
    InitializeInterstitial();
    InitializeRewarded();
}

void MaxSdkWrapper::InitializeInterstitial() {
    if (!sdkInitialized || interstitialUnitId.empty()) return;
    Subscribe(sdk.onInterstitialAdLoadFailed, &MaxSdkWrapper::OnInterstitialLoadFailedEvent);
    Subscribe(sdk.onInterstitialAdFailedToDisplay, &MaxSdkWrapper::OnInterstitialAdFailedToDisplayEvent);
    Subscribe(sdk.onInterstitialAdDisplayed, &MaxSdkWrapper::OnInterstitialDisplayedEvent);
    Subscribe(sdk.onInterstitialAdClicked, &MaxSdkWrapper::OnInterstitialClickedEvent);
    Subscribe(sdk.onInterstitialAdHidden, &MaxSdkWrapper::OnInterstitialHiddenEvent);
    Subscribe(sdk.onInterstitialAdRevenuePaid, &MaxSdkWrapper::OnInterstitialRevenuePaid);
    interstitialInitialized = true;
}

void MaxSdkWrapper::InitializeRewarded() {
    if (!sdkInitialized || rewardedUnitId.empty()) return;
    Subscribe(sdk.onRewardedAdLoadFailed, &MaxSdkWrapper::OnRewardedAdLoadFailedEvent);
    Subscribe(sdk.onRewardedAdFailedToDisplay, &MaxSdkWrapper::OnRewardedAdFailedToDisplayEvent);
    Subscribe(sdk.onRewardedAdDisplayed, &MaxSdkWrapper::OnRewardedAdDisplayedEvent);
    Subscribe(sdk.onRewardedAdClicked, &MaxSdkWrapper::OnRewardedAdClickedEvent);
    Subscribe(sdk.onRewardedAdReceivedReward, &MaxSdkWrapper::OnRewardedAdReceivedRewardEvent);
    Subscribe(sdk.onRewardedAdHidden, &MaxSdkWrapper::OnRewardedAdHiddenEvent);
    Subscribe(sdk.onRewardedAdRevenuePaid, &MaxSdkWrapper::OnRewardedAdRevenuePaidEvent);
    rewardedInitialized = true;
}

bool MaxSdkWrapper::StartBanner() {
    if (!sdkInitialized || bannerUnitId.empty()) return false;
    Subscribe(sdk.onBannerAdClicked, &MaxSdkWrapper::OnBannerAdClickedEvent);
    Subscribe(sdk.onBannerAdLoaded, &MaxSdkWrapper::OnBannerAdLoadedEvent);
    Subscribe(sdk.onBannerAdRevenuePaid, &MaxSdkWrapper::OnBannerAdRevenuePaid);
    sdk.CreateBanner(bannerUnitId, engine::MaxSdk::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(bannerUnitId, kBannerBackground);
    sdk.ShowBanner(bannerUnitId);
    return false;
}

void MaxSdkWrapper::HideBanner() {
    if (sdkInitialized && !bannerUnitId.empty()) sdk.HideBanner(bannerUnitId);
}

bool MaxSdkWrapper::InterstitialReady() const {
    return interstitialInitialized && sdk.IsInterstitialReady(interstitialUnitId);
}

bool MaxSdkWrapper::RewardedReady() const { return rewardedInitialized && sdk.IsRewardedAdReady(rewardedUnitId); }

void MaxSdkWrapper::LoadInterstitial() {
    if (interstitialInitialized) sdk.LoadInterstitial(interstitialUnitId);
}

void MaxSdkWrapper::LoadRewarded() {
    if (rewardedInitialized) sdk.LoadRewardedAd(rewardedUnitId);
}

void MaxSdkWrapper::ShowInterstitial() {
    if (!InterstitialReady()) {
        Call(callbacks.OnInterstitialLoadFailed);
        return;
    }
    engine::Log::Info("MaxSdk.ShowInterstitial");
    sdk.ShowInterstitial(interstitialUnitId);
}

void MaxSdkWrapper::ShowRewarded() {
    if (!RewardedReady()) {
        Call(callbacks.OnRewardedLoadFailed);
        return;
    }
    engine::Log::Info("MaxSdk.ShowRewarded");
    sdk.ShowRewardedAd(rewardedUnitId);
}

void MaxSdkWrapper::ShowMediationDebugger() {
    if (sdkInitialized) sdk.ShowMediationDebugger();
}

// Handlers: the SDK's arguments are dropped; revenue events pass the revenue on only when there is some.

void MaxSdkWrapper::OnBannerAdClickedEvent(const std::string&, const AdInfo&) { Call(callbacks.OnBannerClicked); }

void MaxSdkWrapper::OnBannerAdLoadedEvent(const std::string&, const AdInfo&) { Call(callbacks.OnBannerLoaded); }

void MaxSdkWrapper::OnBannerAdRevenuePaid(const std::string&, const AdInfo& info) {
    if (info.revenue > 0.0) Call(callbacks.OnBannerRevenuePaid, info.revenue);
}

void MaxSdkWrapper::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo&) {
    Call(callbacks.OnInterstitialLoadFailed);
}

void MaxSdkWrapper::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
    Call(callbacks.OnInterstitialFailedToDisplay);
}

void MaxSdkWrapper::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {
    Call(callbacks.OnInterstitialDisplayed);
}

void MaxSdkWrapper::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {
    Call(callbacks.OnInterstitialClicked);
}

void MaxSdkWrapper::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    Call(callbacks.OnInterstitialHidden);
}

void MaxSdkWrapper::OnInterstitialRevenuePaid(const std::string&, const AdInfo& info) {
    if (info.revenue > 0.0) Call(callbacks.OnInterstitialRevenuePaid, info.revenue);
}

void MaxSdkWrapper::OnRewardedAdLoadFailedEvent(const std::string&, const ErrorInfo&) {
    Call(callbacks.OnRewardedLoadFailed);
}

void MaxSdkWrapper::OnRewardedAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {
    Call(callbacks.OnRewardedFailedToDisplay);
}

void MaxSdkWrapper::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {
    Call(callbacks.OnRewardedDisplayed);
}

void MaxSdkWrapper::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) { Call(callbacks.OnRewardedClicked); }

void MaxSdkWrapper::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::MaxSdk::Reward&, const AdInfo&) {
    Call(callbacks.OnRewardedReceivedReward);
}

void MaxSdkWrapper::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { Call(callbacks.OnRewardedHidden); }

void MaxSdkWrapper::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo& info) {
    if (info.revenue > 0.0) Call(callbacks.OnRewardedRevenuePaid, info.revenue);
}

}  // namespace Brisko
