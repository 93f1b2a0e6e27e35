/*
 * Plays out fake ads with timers and random draws. A load call puts one kind into Loading with a
 * random timer, and Update counts it down to Ready or back to None. A show call only sets a
 * request flag, which a later Update turns into a show. Both kinds share one pair of timers,
 * startTimer_ and then endTimer_, so one ad runs at a time, and a waiting interstitial is started
 * before a waiting rewarded ad. Load and show callbacks are made from Update, so nothing moves on
 * unless the owner keeps calling it.
 */
#include "ads/MaxSdkWrapperDummy.h"

#include <string>

#include "ads/MaxSdkWrapperDummyClickHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Brisko {

namespace {

// Above every other canvas.
constexpr int kCanvasSortingOrder = 32767;
constexpr engine::ColorF kPlaceholderColor{1.0f, 0.0f, 0.0f, 0.5f};
// About 100 polls pass on average before start-up finishes, so the delay depends on how often the
// owner asks.
constexpr float kStartUpChancePerPoll = 0.01f;
constexpr float kMinLoadSeconds = 0.5f;
constexpr float kMaxLoadSeconds = 3.0f;
constexpr float kInterstitialAppearSeconds = 0.5f;
constexpr float kRewardedAppearSeconds = 1.0f;
constexpr float kOnScreenSeconds = 2.0f;
// Float frame deltas count a timer down a hair short of zero (0.5 - 5 x 0.1f > 0); the engine's
// time comparisons allow the same.
constexpr float kTimeTolerance = 1e-5f;

std::string_view LoadStateName(MaxSdkWrapperDummy::LoadState state) {
    switch (state) {
        case MaxSdkWrapperDummy::LoadState::None: return "None";
        case MaxSdkWrapperDummy::LoadState::Loading: return "Loading";
        case MaxSdkWrapperDummy::LoadState::Ready: return "Ready";
    }
    // Reached only for a value outside the enumerators.
    return "None";
}

}  // namespace

MaxSdkWrapperDummy::MaxSdkWrapperDummy(Callbacks callbacks, engine::GameObject* parentTransform, bool needsGdprConsent)
    : MaxSdkWrapperBase(std::move(callbacks)),
      currentEngine_(engine::Engine::Current()),
      parentTransform_(parentTransform) {
    // Reachability is read once, here; a connection gained later does not fill in the answer.
    if (currentEngine_.Module<engine::NetworkReachability>().Current() != engine::NetworkReachability::Status::None)
        needsGdprConsent_ = needsGdprConsent;
}

MaxSdkWrapperDummy::~MaxSdkWrapperDummy() {
    // The canvas is unset when Start never ran, and there is then nothing to tear down.
    if (!canvas_) return;
    // Handlers are cut off before the canvas is destroyed, so a click that still reaches one finds
    // no parent instead of a dangling pointer. The id is passed back in to keep it unchanged.
    for (auto* handler : canvas_->GetComponentsInChildren<MaxSdkWrapperDummyClickHandler>(true))
        handler->Init(nullptr, handler->Id());
    engine::Destroy(&canvas_->GetGameObject());
}

void MaxSdkWrapperDummy::Start() {
    engine::GameObject* canvasObject = currentEngine_.CreateGameObject("dummyAdCanvas");
    canvasObject->SetParent(parentTransform_.Get(), true);
    canvas_ = canvasObject->AddComponent<engine::Canvas>();
    canvas_->SetSortingOrder(kCanvasSortingOrder);
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    // Anchors are fractions of the parent: 0.1 to 0.9 on both axes covers the middle 80 %, and 0
    // to 0.1 in height gives the banner the bottom tenth. AddImage sets a zero size delta, so each
    // rectangle matches its anchor area exactly.
    image_ = AddImage("dummyAdImage", {0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}, regionIdMain);
    bannerImage_ = AddImage("dummyBannerImage", {0.0f, 0.0f}, {1.0f, 0.1f}, {0.5f, 0.0f}, regionIdBanner);
}

engine::Image* MaxSdkWrapperDummy::AddImage(const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                            engine::Vec2 pivot, int regionId) {
    engine::GameObject* object = currentEngine_.CreateGameObject(name, &canvas_->GetGameObject());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetPivot(pivot);
    auto* result = object->AddComponent<engine::Image>();
    result->SetColor(kPlaceholderColor);
    result->SetEnabled(false);
    object->AddComponent<MaxSdkWrapperDummyClickHandler>()->Init(this, regionId);
    return result;
}

// The check lets StartBanner and HideBanner run before Start, when the image reference is still
// empty.
void MaxSdkWrapperDummy::SetShown(const engine::Ref<engine::Image>& target, bool shown) {
    if (target) target->SetEnabled(shown);
}

bool MaxSdkWrapperDummy::StartBanner() {
    SetShown(bannerImage_, true);
    return true;
}

void MaxSdkWrapperDummy::HideBanner() {
    engine::Log::Info("Disable banner");
    SetShown(bannerImage_, false);
}

bool MaxSdkWrapperDummy::SdkReady() {
    if (!sdkReady_ && currentEngine_.GetRandom().Value() < kStartUpChancePerPoll) sdkReady_ = true;
    return sdkReady_;
}

void MaxSdkWrapperDummy::StartLoad(LoadState& state, float& timer, std::string_view busyLine) {
    // Ready counts as busy too: a loaded ad has to be used up by StartShow before the next load
    // can begin.
    if (state != LoadState::None) {
        engine::Log::Error(std::string(busyLine) + std::string(LoadStateName(state)));
        return;
    }
    timer = currentEngine_.GetRandom().Range(kMinLoadSeconds, kMaxLoadSeconds);
    state = LoadState::Loading;
}

void MaxSdkWrapperDummy::LoadInterstitial() {
    StartLoad(interstitialLoadState_, interstitialLoadTimer_, "MaxSdkWrapperDummy.LoadInterstitial : busy! ");
}

void MaxSdkWrapperDummy::LoadRewarded() {
    StartLoad(rewardedLoadState_, rewardedLoadTimer_, "MaxSdkWrapperDummy.LoadRewarded : busy! ");
}

void MaxSdkWrapperDummy::ShowInterstitial() {
    // Only notes the request. The state stays Ready until StartShow takes the ad, so a repeated
    // call before then changes nothing.
    if (InterstitialReady()) interstitialRequested_ = true;
}

void MaxSdkWrapperDummy::ShowRewarded() {
    if (RewardedReady()) rewardedRequested_ = true;
}

void MaxSdkWrapperDummy::UpdateLoad(LoadState& state, float& timer, const std::function<void()>& onLoadFailed,
                                    std::string_view loadedLine, float dt) {
    if (state != LoadState::Loading) return;
    timer -= dt;
    if (timer > kTimeTolerance) return;
    if (currentEngine_.GetRandom().Value() < loadFailureProbability) {
        // The state is reset before the callback, so a handler may start a new load at once; in
        // the other order StartLoad would still see Loading and refuse.
        state = LoadState::None;
        Call(onLoadFailed);
    } else {
        engine::Log::Info(loadedLine);
        state = LoadState::Ready;
    }
}

void MaxSdkWrapperDummy::StartShow(LoadState& state, bool& requested, const std::function<void()>& onFailedToDisplay,
                                   float appearDelay) {
    if (state != LoadState::Ready) return;
    // The ad is used up whether or not it displays, so another show needs a new load, which may
    // already run while this ad is on screen.
    state = LoadState::None;
    if (currentEngine_.GetRandom().Value() < displayFailureProbability) {
        Call(onFailedToDisplay);
        requested = false;
    } else {
        // Both timers are armed together: an interstitial appears after 0.5 s and closes at about
        // 2.5 s, a rewarded ad after 1 s and at about 3 s. The request flag stays set meanwhile,
        // because Update uses it to tell which kind is showing.
        startTimer_ = appearDelay;
        endTimer_ = kOnScreenSeconds;
    }
}

void MaxSdkWrapperDummy::Update() {
    if (!sdkReady_) return;
    const float dt = currentEngine_.GetTime().unscaledDeltaTime;
    UpdateLoad(interstitialLoadState_, interstitialLoadTimer_, callbacks_.OnInterstitialLoadFailed,
               "Dummy Interstitial Loaded.", dt);
    UpdateLoad(rewardedLoadState_, rewardedLoadTimer_, callbacks_.OnRewardedLoadFailed, "Dummy Rewarded Loaded.", dt);

    // One branch runs per frame: the appear delay, then the time on screen, then the next request.
    // The start timer has to be tested first, because endTimer_ is already set while the delay
    // runs.
    if (startTimer_ > kTimeTolerance) {
        startTimer_ -= dt;
        if (startTimer_ <= kTimeTolerance) {
            Call(interstitialRequested_ ? callbacks_.OnInterstitialDisplayed : callbacks_.OnRewardedDisplayed);
            SetShown(image_, true);
        }
    } else if (endTimer_ > kTimeTolerance) {
        endTimer_ -= dt;
        if (endTimer_ <= kTimeTolerance) {
            SetShown(image_, false);
            if (interstitialRequested_) {
                Call(callbacks_.OnInterstitialHidden);
            } else if (rewardedRequested_) {
                // The reward is reported before the ad is reported hidden. A draw of 0.40 grants
                // it; 0.97 closes the ad without one.
                if (currentEngine_.GetRandom().Value() < rewardAcceptProbability)
                    Call(callbacks_.OnRewardedReceivedReward);
                Call(callbacks_.OnRewardedHidden);
            }
            // A rewarded request made during an interstitial goes with it, without a callback.
            interstitialRequested_ = false;
            rewardedRequested_ = false;
        }
    } else if (interstitialRequested_) {
        StartShow(interstitialLoadState_, interstitialRequested_, callbacks_.OnInterstitialFailedToDisplay,
                  kInterstitialAppearSeconds);
    } else if (rewardedRequested_) {
        StartShow(rewardedLoadState_, rewardedRequested_, callbacks_.OnRewardedFailedToDisplay, kRewardedAppearSeconds);
    }
}

void MaxSdkWrapperDummy::OnClick(int id) {
    // The request flags decide which kind gets the click; with neither set, a click on the main
    // region is ignored.
    if (id == regionIdMain) {
        if (interstitialRequested_)
            Call(callbacks_.OnInterstitialClicked);
        else if (rewardedRequested_)
            Call(callbacks_.OnRewardedClicked);
    } else if (id == regionIdBanner) {
        Call(callbacks_.OnBannerClicked);
    }
}

}  // namespace Brisko
