#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ColorF.h"
#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SdkScheduler.h"

namespace engine {

class Engine;
class MediationDebuggerScreen;

/// Stand-in for the phone's ad-mediation SDK: key, initialisation with a consent state, the user's
/// consent flag, a banner, interstitial and rewarded ads with their events, and the mediation
/// debugger screen. It behaves like the service: each answer comes after a delay of real time, as an
/// event on the main thread, from this module's tick (its step 4 hook; for a call made by a script,
/// the next frame's). It records every call, so tests can check what was asked of it.
/// Reached through engine.Module<MaxSdk>(). The key is never logged or recorded.
class MaxSdk final : public EngineModule {
public:
    /// Whether a consent dialog is needed, as the service reports it at initialisation.
    enum class ConsentDialogState : int { Unknown = 0, Applies = 1, DoesNotApply = 2 };
    enum class BannerPosition { TopCenter, BottomCenter };

    struct SdkConfiguration {
        ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    };
    struct ErrorInfo {
        int code = 0;
        std::string message;
    };
    struct AdInfo {
        std::string adUnitIdentifier;
        std::string networkName;
        /// In US dollars; 0 when the network reports none.
        double revenue = 0.0;
    };
    struct Reward {
        std::string label;
        int amount = 0;
    };

    /// How the simulated service answers. Delays are in seconds of real time.
    struct ServiceSettings {
        float initializationDelay = 1.0f;
        ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
        float loadDelay = 1.0f;
        /// Every load ends in a load-failed event instead of a ready ad.
        bool failLoads = false;
        /// How long a shown ad stays on screen before it closes by itself.
        float displayDuration = 3.0f;
        /// Revenue reported for each banner load and each shown ad.
        double revenue = 0.002;
    };

    explicit MaxSdk(Engine& engine);

    void Configure(const ServiceSettings& settings) { settings_ = settings; }

    void SetSdkKey(std::string key);
    /// The key last set; empty before. For checks only: never log it.
    const std::string& SdkKey() const { return sdkKey_; }
    /// onSdkInitialized fires initializationDelay later with the configured consent state; once
    /// initialised, a further call fires it again at the next tick. A call while initialising is
    /// recorded and otherwise ignored.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    void SetHasUserConsent(bool consent);
    /// No value until SetHasUserConsent was called.
    std::optional<bool> HasUserConsent() const { return userConsent_; }

    /// The banner loads after loadDelay (onBannerAdLoaded, then onBannerAdRevenuePaid).
    void CreateBanner(const std::string& adUnit, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnit, ColorF color);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);

    /// After loadDelay the unit is ready, or onInterstitialAdLoadFailed fires (failLoads).
    void LoadInterstitial(const std::string& adUnit);
    bool IsInterstitialReady(const std::string& adUnit) const;
    /// A ready ad is displayed at the next tick and hidden displayDuration later; an ad that is
    /// not ready fails to display at the next tick.
    void ShowInterstitial(const std::string& adUnit);
    void LoadRewardedAd(const std::string& adUnit);
    bool IsRewardedAdReady(const std::string& adUnit) const;
    /// As ShowInterstitial; the reward is granted just before the ad is hidden.
    void ShowRewardedAd(const std::string& adUnit);

    /// Opens the debugger overlay (MediationDebuggerScreen) unless it is open, and logs the state it
    /// shows: initialised, consent dialog applies, user consent, any interstitial and any rewarded
    /// ad ready. A tap on the overlay closes it.
    void ShowMediationDebugger();
    bool IsMediationDebuggerShown() const;

    /// Every call in order, as "Name" or "Name(arguments)"; the key is not among the arguments.
    const std::vector<std::string>& Calls() const { return calls_; }

    static std::string_view ConsentDialogStateName(ConsentDialogState state);

    void ProcessEvents() override;

    SdkEvent<SdkConfiguration> onSdkInitialized;
    SdkEvent<std::string, AdInfo> onBannerAdLoaded;
    SdkEvent<std::string, AdInfo> onBannerAdClicked;
    SdkEvent<std::string, AdInfo> onBannerAdRevenuePaid;
    SdkEvent<std::string, ErrorInfo> onInterstitialAdLoadFailed;
    SdkEvent<std::string, ErrorInfo, AdInfo> onInterstitialAdFailedToDisplay;
    SdkEvent<std::string, AdInfo> onInterstitialAdDisplayed;
    SdkEvent<std::string, AdInfo> onInterstitialAdClicked;
    SdkEvent<std::string, AdInfo> onInterstitialAdHidden;
    SdkEvent<std::string, AdInfo> onInterstitialAdRevenuePaid;
    SdkEvent<std::string, ErrorInfo> onRewardedAdLoadFailed;
    SdkEvent<std::string, ErrorInfo, AdInfo> onRewardedAdFailedToDisplay;
    SdkEvent<std::string, AdInfo> onRewardedAdDisplayed;
    SdkEvent<std::string, AdInfo> onRewardedAdClicked;
    SdkEvent<std::string, Reward, AdInfo> onRewardedAdReceivedReward;
    SdkEvent<std::string, AdInfo> onRewardedAdHidden;
    SdkEvent<std::string, AdInfo> onRewardedAdRevenuePaid;

private:
    /// The events of one full-screen ad kind.
    struct FullScreenEvents {
        SdkEvent<std::string, ErrorInfo>& loadFailed;
        SdkEvent<std::string, ErrorInfo, AdInfo>& failedToDisplay;
        SdkEvent<std::string, AdInfo>& displayed;
        SdkEvent<std::string, AdInfo>& revenuePaid;
        SdkEvent<std::string, AdInfo>& hidden;
    };

    FullScreenEvents InterstitialEvents();
    FullScreenEvents RewardedEvents();
    void Record(std::string call);
    void After(float seconds, std::function<void()> work);
    AdInfo Info(const std::string& adUnit, double revenue) const;
    void Load(std::set<std::string>& ready, const std::string& adUnit, const FullScreenEvents& events);
    void Show(std::set<std::string>& ready, const std::string& adUnit, const FullScreenEvents& events,
              const std::function<void(const AdInfo&)>& beforeHidden);

    Engine& engine_;
    ServiceSettings settings_;
    SdkScheduler scheduler_;
    std::vector<std::string> calls_;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::optional<ConsentDialogState> consentDialogState_;
    std::optional<bool> userConsent_;
    std::set<std::string> readyInterstitials_;
    std::set<std::string> readyRewardedAds_;
    Ref<MediationDebuggerScreen> debuggerScreen_;
};

}  // namespace engine
