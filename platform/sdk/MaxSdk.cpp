/*
 * Simulates an ad service with a list of recorded calls and a scheduler for the delayed answers.
 * Public calls record themselves, then change state or queue work through After; ProcessEvents
 * runs what is due, and that work updates the state and fires the events. Interstitial and
 * rewarded ads share Load and Show, and differ in the ready set and the bundle of events they pass
 * in.
 */
#include "platform/sdk/MaxSdk.h"

#include "platform/core/Engine.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/sdk/detail/MediationDebuggerScreen.h"

namespace engine {

namespace {

constexpr int kNoFillCode = 204;
constexpr int kNotReadyCode = -24;
constexpr const char* kNetworkName = "Stand-in";

std::string_view PositionName(MaxSdk::BannerPosition position) {
    return position == MaxSdk::BannerPosition::TopCenter ? "TopCenter" : "BottomCenter";
}

}  // namespace

MaxSdk::MaxSdk(Engine& engine) : engine_(engine) {}

std::string_view MaxSdk::ConsentDialogStateName(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Unknown: return "Unknown";
        case ConsentDialogState::Applies: return "Applies";
        case ConsentDialogState::DoesNotApply: return "DoesNotApply";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "Undefined";
}

void MaxSdk::Record(std::string call) { calls_.push_back(std::move(call)); }

void MaxSdk::After(float seconds, std::function<void()> work) {
    // Due times are set on the same unscaled clock that ProcessEvents reads; the two have to stay
    // on one clock.
    scheduler_.After(engine_.GetTime().unscaledTime, seconds, std::move(work));
}

void MaxSdk::ProcessEvents() { scheduler_.RunDue(engine_.GetTime().unscaledTime); }

MaxSdk::AdInfo MaxSdk::Info(const std::string& adUnit, double revenue) const {
    return AdInfo{adUnit, kNetworkName, revenue};
}

void MaxSdk::SetSdkKey(std::string key) {
    // Only the name is recorded, which keeps the key out of Calls().
    Record("SetSdkKey");
    sdkKey_ = std::move(key);
}

void MaxSdk::InitializeSdk() {
    Record("InitializeSdk");
    if (initializing_) return;
    initializing_ = true;
    // Copied now, so a Configure call during the delay does not change the consent state this
    // request reports.
    const SdkConfiguration config{settings_.consentDialogState};
    // Once initialised, the service answers a repeated call at once (on the next frame).
    After(initialized_ ? 0.0f : settings_.initializationDelay, [this, config] {
        // State is updated before the event fires, so a handler already sees IsInitialized() as
        // true and can call InitializeSdk again without being ignored.
        initializing_ = false;
        initialized_ = true;
        consentDialogState_ = config.consentDialogState;
        onSdkInitialized.Invoke(config);
    });
}

void MaxSdk::SetHasUserConsent(bool consent) {
    Record(consent ? "SetHasUserConsent(true)" : "SetHasUserConsent(false)");
    userConsent_ = consent;
}

void MaxSdk::CreateBanner(const std::string& adUnit, BannerPosition position) {
    Record("CreateBanner(" + adUnit + ", " + std::string(PositionName(position)) + ")");
    // The delay is fixed at the call, but the revenue is read when the work runs. The loaded event
    // reports 0 and only the revenue event carries the amount.
    After(settings_.loadDelay, [this, adUnit] {
        onBannerAdLoaded.Invoke(adUnit, Info(adUnit, 0.0));
        onBannerAdRevenuePaid.Invoke(adUnit, Info(adUnit, settings_.revenue));
    });
}

void MaxSdk::SetBannerBackgroundColor(const std::string& adUnit, ColorF color) {
    Record("SetBannerBackgroundColor(" + adUnit + ", " + FloatText::Format(color.r) + ", " +
           FloatText::Format(color.g) + ", " + FloatText::Format(color.b) + ", " + FloatText::Format(color.a) + ")");
}

// Showing or hiding a banner has no effect beyond the record: no event fires and no visibility is
// kept.
void MaxSdk::ShowBanner(const std::string& adUnit) { Record("ShowBanner(" + adUnit + ")"); }

void MaxSdk::HideBanner(const std::string& adUnit) { Record("HideBanner(" + adUnit + ")"); }

void MaxSdk::Load(std::set<std::string>& ready, const std::string& adUnit, const FullScreenEvents& events) {
    // The ready set is captured by reference, so it must be one of this module's members and not a
    // local. Copying events copies references to the module's own events, so handlers subscribed
    // during the delay are reached too.
    After(settings_.loadDelay, [this, &ready, adUnit, events] {
        // Read when the load completes, so changing failLoads during the delay decides the outcome
        // of loads already under way.
        if (settings_.failLoads)
            events.loadFailed.Invoke(adUnit, ErrorInfo{kNoFillCode, "No fill"});
        else
            ready.insert(adUnit);
    });
}

void MaxSdk::Show(std::set<std::string>& ready, const std::string& adUnit, const FullScreenEvents& events,
                  const std::function<void(const AdInfo&)>& beforeHidden) {
    // The erase both tests and uses up the ad: after one load, the first show succeeds and an
    // immediate second one fails as not ready. Two loads of a unit before a show still give one
    // ad, as the set holds it once.
    if (ready.erase(adUnit) == 0) {
        After(0.0f, [adUnit, events, info = Info(adUnit, 0.0)] {
            events.failedToDisplay.Invoke(adUnit, ErrorInfo{kNotReadyCode, "Ad not ready"}, info);
        });
        return;
    }
    // Taken once, so the displayed, revenue and hidden events of one showing agree even if the
    // settings change in between.
    const AdInfo info = Info(adUnit, settings_.revenue);
    After(0.0f, [events, info] {
        events.displayed.Invoke(info.adUnitIdentifier, info);
        events.revenuePaid.Invoke(info.adUnitIdentifier, info);
    });
    // Counted from the call to Show, not from the displayed event: with a duration of 3, the ad
    // hides three seconds after the request.
    After(settings_.displayDuration, [events, info, beforeHidden] {
        if (beforeHidden) beforeHidden(info);
        events.hidden.Invoke(info.adUnitIdentifier, info);
    });
}

MaxSdk::FullScreenEvents MaxSdk::InterstitialEvents() {
    // The order must match the fields of FullScreenEvents. The last three share one type, so
    // swapping them would still compile and fire the wrong events.
    return {onInterstitialAdLoadFailed, onInterstitialAdFailedToDisplay, onInterstitialAdDisplayed,
            onInterstitialAdRevenuePaid, onInterstitialAdHidden};
}

MaxSdk::FullScreenEvents MaxSdk::RewardedEvents() {
    return {onRewardedAdLoadFailed, onRewardedAdFailedToDisplay, onRewardedAdDisplayed, onRewardedAdRevenuePaid,
            onRewardedAdHidden};
}

void MaxSdk::LoadInterstitial(const std::string& adUnit) {
    Record("LoadInterstitial(" + adUnit + ")");
    Load(readyInterstitials_, adUnit, InterstitialEvents());
}

bool MaxSdk::IsInterstitialReady(const std::string& adUnit) const { return readyInterstitials_.contains(adUnit); }

void MaxSdk::ShowInterstitial(const std::string& adUnit) {
    Record("ShowInterstitial(" + adUnit + ")");
    // The null callback becomes an empty function, which Show tests for and skips.
    Show(readyInterstitials_, adUnit, InterstitialEvents(), nullptr);
}

void MaxSdk::LoadRewardedAd(const std::string& adUnit) {
    Record("LoadRewardedAd(" + adUnit + ")");
    Load(readyRewardedAds_, adUnit, RewardedEvents());
}

bool MaxSdk::IsRewardedAdReady(const std::string& adUnit) const { return readyRewardedAds_.contains(adUnit); }

void MaxSdk::ShowRewardedAd(const std::string& adUnit) {
    Record("ShowRewardedAd(" + adUnit + ")");
    // Runs as Show's beforeHidden step, so only an ad that was ready grants a reward; a failed
    // show returns before it is queued.
    Show(readyRewardedAds_, adUnit, RewardedEvents(), [this](const AdInfo& info) {
        onRewardedAdReceivedReward.Invoke(info.adUnitIdentifier, Reward{"coins", 1}, info);
    });
}

void MaxSdk::ShowMediationDebugger() {
    Record("ShowMediationDebugger");
    // Stays empty both before initialisation and when the service reported Unknown, so either case
    // reads "not known".
    std::optional<bool> consentDialogApplies;
    if (consentDialogState_ == ConsentDialogState::Applies) consentDialogApplies = true;
    if (consentDialogState_ == ConsentDialogState::DoesNotApply) consentDialogApplies = false;
    // Plain bools convert to a filled optional, so this one formatter serves the yes/no values and
    // those that may be missing.
    const auto text = [](std::optional<bool> v) { return std::string(!v ? "not known" : *v ? "yes" : "no"); };
    Log::Info("MaxSdk mediation debugger: initialised " + text(initialized_) + ", consent dialog applies " +
              text(consentDialogApplies) + ", user consent " + text(userConsent_) + ", interstitial ready " +
              text(!readyInterstitials_.empty()) + ", rewarded ad ready " + text(!readyRewardedAds_.empty()));
    // Tested after logging, so a call made while the overlay is open still logs the current state
    // but opens no second one.
    if (IsMediationDebuggerShown()) return;
    debuggerScreen_ = &MediationDebuggerScreen::Open(
        engine_,
        {initialized_, consentDialogApplies, userConsent_, !readyInterstitials_.empty(), !readyRewardedAds_.empty()});
}

// An overlay that has been asked to close counts as gone at once, so a new one can be opened
// before the old one is destroyed.
bool MaxSdk::IsMediationDebuggerShown() const { return debuggerScreen_ && !debuggerScreen_->IsDestroyRequested(); }

}  // namespace engine
