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
    return "None";
}

}  // namespace

MaxSdkWrapperDummy::MaxSdkWrapperDummy(Callbacks callbacks, engine::GameObject* parentTransform, bool needsGdprConsent)
    : MaxSdkWrapperBase(std::move(callbacks)),
      currentEngine(engine::Engine::Current()),
      parentTransform(parentTransform) {
    if (currentEngine.Module<engine::NetworkReachability>().Current() != engine::NetworkReachability::Status::None)
        this->needsGdprConsent = needsGdprConsent;
}

MaxSdkWrapperDummy::~MaxSdkWrapperDummy() {
    if (!canvas) return;
    for (auto* handler : canvas->GetComponentsInChildren<MaxSdkWrapperDummyClickHandler>(true))
        handler->Init(nullptr, handler->Id());
    engine::Destroy(&canvas->GetGameObject());
}

void MaxSdkWrapperDummy::Start() {
    engine::GameObject* canvasObject = currentEngine.CreateGameObject("dummyAdCanvas");
    canvasObject->SetParent(parentTransform.Get(), true);
    canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kCanvasSortingOrder);
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    image = AddImage("dummyAdImage", {0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}, regionIdMain);
    bannerImage = AddImage("dummyBannerImage", {0.0f, 0.0f}, {1.0f, 0.1f}, {0.5f, 0.0f}, regionIdBanner);
}

engine::Image* MaxSdkWrapperDummy::AddImage(const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                            engine::Vec2 pivot, int regionId) {
    engine::GameObject* object = currentEngine.CreateGameObject(name, &canvas->GetGameObject());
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

void MaxSdkWrapperDummy::SetShown(const engine::Ref<engine::Image>& target, bool shown) {
    if (target) target->SetEnabled(shown);
}

bool MaxSdkWrapperDummy::StartBanner() {
    SetShown(bannerImage, true);
    return true;
}

void MaxSdkWrapperDummy::HideBanner() {
    engine::Log::Info("Disable banner");
    SetShown(bannerImage, false);
}

bool MaxSdkWrapperDummy::SdkReady() {
    if (!sdkReady && currentEngine.GetRandom().Value() < kStartUpChancePerPoll) sdkReady = true;
    return sdkReady;
}

void MaxSdkWrapperDummy::StartLoad(LoadState& state, float& timer, std::string_view busyLine) {
    if (state != LoadState::None) {
        engine::Log::Error(std::string(busyLine) + std::string(LoadStateName(state)));
        return;
    }
    timer = currentEngine.GetRandom().Range(kMinLoadSeconds, kMaxLoadSeconds);
    state = LoadState::Loading;
}

void MaxSdkWrapperDummy::LoadInterstitial() {
    StartLoad(interstitialLoadState, interstitialLoadTimer, "MaxSdkWrapperDummy.LoadInterstitial : busy! ");
}

void MaxSdkWrapperDummy::LoadRewarded() {
    StartLoad(rewardedLoadState, rewardedLoadTimer, "MaxSdkWrapperDummy.LoadRewarded : busy! ");
}

void MaxSdkWrapperDummy::ShowInterstitial() {
    if (InterstitialReady()) interstitialRequested = true;
}

void MaxSdkWrapperDummy::ShowRewarded() {
    if (RewardedReady()) rewardedRequested = true;
}

void MaxSdkWrapperDummy::UpdateLoad(LoadState& state, float& timer, const std::function<void()>& onLoadFailed,
                                    std::string_view loadedLine, float dt) {
    if (state != LoadState::Loading) return;
    timer -= dt;
    if (timer > kTimeTolerance) return;
    if (currentEngine.GetRandom().Value() < loadFailureProbability) {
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
    state = LoadState::None;
    if (currentEngine.GetRandom().Value() < displayFailureProbability) {
        Call(onFailedToDisplay);
        requested = false;
    } else {
        startTimer = appearDelay;
        endTimer = kOnScreenSeconds;
    }
}

void MaxSdkWrapperDummy::Update() {
    if (!sdkReady) return;
    const float dt = currentEngine.GetTime().unscaledDeltaTime;
    UpdateLoad(interstitialLoadState, interstitialLoadTimer, callbacks.OnInterstitialLoadFailed,
               "Dummy Interstitial Loaded.", dt);
    UpdateLoad(rewardedLoadState, rewardedLoadTimer, callbacks.OnRewardedLoadFailed, "Dummy Rewarded Loaded.", dt);

    if (startTimer > kTimeTolerance) {
        startTimer -= dt;
        if (startTimer <= kTimeTolerance) {
            Call(interstitialRequested ? callbacks.OnInterstitialDisplayed : callbacks.OnRewardedDisplayed);
            SetShown(image, true);
        }
    } else if (endTimer > kTimeTolerance) {
        endTimer -= dt;
        if (endTimer <= kTimeTolerance) {
            SetShown(image, false);
            if (interstitialRequested) {
                Call(callbacks.OnInterstitialHidden);
            } else if (rewardedRequested) {
                if (currentEngine.GetRandom().Value() < rewardAcceptProbability)
                    Call(callbacks.OnRewardedReceivedReward);
                Call(callbacks.OnRewardedHidden);
            }
            // A rewarded request made during an interstitial goes with it, without a callback.
            interstitialRequested = false;
            rewardedRequested = false;
        }
    } else if (interstitialRequested) {
        StartShow(interstitialLoadState, interstitialRequested, callbacks.OnInterstitialFailedToDisplay,
                  kInterstitialAppearSeconds);
    } else if (rewardedRequested) {
        StartShow(rewardedLoadState, rewardedRequested, callbacks.OnRewardedFailedToDisplay, kRewardedAppearSeconds);
    }
}

void MaxSdkWrapperDummy::OnClick(int id) {
    if (id == regionIdMain) {
        if (interstitialRequested)
            Call(callbacks.OnInterstitialClicked);
        else if (rewardedRequested)
            Call(callbacks.OnRewardedClicked);
    } else if (id == regionIdBanner) {
        Call(callbacks.OnBannerClicked);
    }
}

}  // namespace Brisko
