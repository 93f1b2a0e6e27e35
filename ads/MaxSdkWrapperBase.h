#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace Brisko {

/// What game code programs against for ads: start the SDK, show or hide a banner, load, query and
/// show interstitial and rewarded ads, open the mediation debugger. Outcomes arrive through one
/// record of optional callbacks, on the main thread.
class MaxSdkWrapperBase {
public:
    /// Optional callbacks; an unset one is skipped. Revenue is in US dollars.
    struct Callbacks {
        std::function<void()> OnBannerLoaded;
        std::function<void()> OnBannerClicked;
        std::function<void(double)> OnBannerRevenuePaid;
        /// Also when an interstitial is shown while not ready.
        std::function<void()> OnInterstitialLoadFailed;
        std::function<void()> OnInterstitialFailedToDisplay;
        std::function<void()> OnInterstitialDisplayed;
        std::function<void()> OnInterstitialClicked;
        std::function<void()> OnInterstitialHidden;
        std::function<void(double)> OnInterstitialRevenuePaid;
        /// Also when a rewarded ad is shown while not ready.
        std::function<void()> OnRewardedLoadFailed;
        std::function<void()> OnRewardedFailedToDisplay;
        std::function<void()> OnRewardedDisplayed;
        std::function<void()> OnRewardedClicked;
        std::function<void()> OnRewardedReceivedReward;
        std::function<void()> OnRewardedHidden;
        std::function<void(double)> OnRewardedRevenuePaid;
    };

    explicit MaxSdkWrapperBase(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}
    virtual ~MaxSdkWrapperBase() = default;
    MaxSdkWrapperBase(const MaxSdkWrapperBase&) = delete;
    MaxSdkWrapperBase& operator=(const MaxSdkWrapperBase&) = delete;

    /// Once, after SdkReady() has turned true.
    virtual void Start() = 0;
    virtual bool StartBanner() = 0;
    virtual void HideBanner() = 0;
    /// Not const: polling may be what moves a simulated SDK on.
    virtual bool SdkReady() = 0;
    /// No value while the SDK has not said whether consent is needed.
    virtual std::optional<bool> NeedsGdprConsent() const = 0;
    virtual bool InterstitialReady() const = 0;
    virtual bool RewardedReady() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewarded() = 0;
    /// The owner calls it once per frame.
    virtual void Update() {}
    virtual void ShowMediationDebugger() {}

protected:
    /// Calls callback with args when it is set.
    template <class... Args>
    static void Call(const std::function<void(Args...)>& callback, std::type_identity_t<Args>... args) {
        if (callback) callback(args...);
    }

    Callbacks callbacks_;
};

}  // namespace Brisko
