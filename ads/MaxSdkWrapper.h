#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/MaxSdkWrapperBase.h"
#include "platform/sdk/MaxSdk.h"
#include "platform/sdk/SdkSubscription.h"

namespace Brisko {

/// MaxSdkWrapperBase over the engine's ad-mediation SDK (engine::MaxSdk of the current engine).
/// It turns the SDK's events into the argument-free callbacks (revenue events keep the revenue,
/// and only when it is above 0), tracks whether the SDK is initialised and turns its consent
/// state into a three-valued flag. It never reloads or retries by itself. Main thread only.
class MaxSdkWrapper final : public MaxSdkWrapperBase {
public:
    /// An empty sdkKey logs an error and leaves the wrapper ready with no ads at all; otherwise the
    /// SDK is initialised with the key (which is never logged). An empty unit id means no ads of that kind.
    MaxSdkWrapper(Callbacks callbacks, const std::string& sdkKey, std::string interstitialUnitId,
                  std::string rewardedUnitId, std::string bannerUnitId);

    /// Grants consent on the user's behalf when the SDK says consent applies, then subscribes the
    /// interstitial and rewarded events of the kinds that have a unit. Does nothing for a kind
    /// while the SDK is not initialised, and nothing retries that later.
    void Start() override;
    /// Creates and shows the banner when the SDK is initialised and a banner unit is given.
    /// Returns false in every case.
    bool StartBanner() override;
    void HideBanner() override;
    bool SdkReady() override { return sdkInitialized_; }
    std::optional<bool> NeedsGdprConsent() const override { return needsConsentDialog_; }
    bool InterstitialReady() const override;
    bool RewardedReady() const override;
    void LoadInterstitial() override;
    void LoadRewarded() override;
    /// Shows a ready interstitial; otherwise calls OnInterstitialLoadFailed.
    void ShowInterstitial() override;
    /// Shows a ready rewarded ad; otherwise calls OnRewardedLoadFailed.
    void ShowRewarded() override;
    /// Opens the SDK's debugger screen once the SDK is initialised (at once with an empty key).
    void ShowMediationDebugger() override;

private:
    using AdInfo = engine::MaxSdk::AdInfo;
    using ErrorInfo = engine::MaxSdk::ErrorInfo;

    void OnSdkInitialized(const engine::MaxSdk::SdkConfiguration& config);
    void InitializeInterstitial();
    void InitializeRewarded();

    void OnBannerAdClickedEvent(const std::string& adUnit, const AdInfo& info);
    void OnBannerAdLoadedEvent(const std::string& adUnit, const AdInfo& info);
    void OnBannerAdRevenuePaid(const std::string& adUnit, const AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& adUnit, const ErrorInfo& error);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnit, const ErrorInfo& error, const AdInfo& info);
    void OnInterstitialDisplayedEvent(const std::string& adUnit, const AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& adUnit, const AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& adUnit, const AdInfo& info);
    void OnInterstitialRevenuePaid(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnit, const ErrorInfo& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnit, const ErrorInfo& error, const AdInfo& info);
    void OnRewardedAdDisplayedEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdClickedEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnit, const engine::MaxSdk::Reward& reward,
                                         const AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& adUnit, const AdInfo& info);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnit, const AdInfo& info);

    /// Subscribes a member handler; it stays subscribed while this wrapper lives.
    template <class... Args>
    void Subscribe(engine::SdkEvent<Args...>& event, void (MaxSdkWrapper::*handler)(const Args&...)) {
        subscriptions_.push_back(event.Subscribe([this, handler](const Args&... args) { (this->*handler)(args...); }));
    }

    engine::MaxSdk& sdk_;
    bool sdkInitialized_ = false;
    bool interstitialInitialized_ = false;
    bool rewardedInitialized_ = false;
    std::string interstitialUnitId_;
    std::string rewardedUnitId_;
    std::string bannerUnitId_;
    std::optional<bool> needsConsentDialog_;
    std::vector<engine::SdkSubscription> subscriptions_;
};

}  // namespace Brisko
