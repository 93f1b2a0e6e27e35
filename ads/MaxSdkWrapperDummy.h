#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "ads/MaxSdkWrapperBase.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"

namespace engine {
class Canvas;
class Engine;
class GameObject;
class Image;
}  // namespace engine

namespace Brisko {

/// MaxSdkWrapperBase without any SDK: fake ads for running a game without the service. It
/// simulates a start-up delay, loads of random length, random load and display failures, an ad
/// that shows up after a short delay and closes by itself, a reward that is usually granted, and
/// clicks. Times run on the real-time frame delta; chances come from the engine's Random.
/// The ads show as half-transparent red rectangles on a canvas above every other one.
class MaxSdkWrapperDummy final : public MaxSdkWrapperBase {
public:
    enum class LoadState { None = 0, Loading = 1, Ready = 2 };

    static constexpr int regionIdMain = 0;
    static constexpr int regionIdBanner = 1;
    static constexpr float loadFailureProbability = 0.05f;
    static constexpr float displayFailureProbability = 0.05f;
    static constexpr float rewardAcceptProbability = 0.95f;

    /// needsGdprConsent is kept only while the device can reach the network; without network
    /// access NeedsGdprConsent() has no value.
    MaxSdkWrapperDummy(Callbacks callbacks, engine::GameObject* parentTransform, bool needsGdprConsent);
    /// Destroys the canvas that Start made; its click handlers call nothing from then on.
    ~MaxSdkWrapperDummy() override;

    /// Creates "dummyAdCanvas" under parentTransform with the two hidden placeholder images,
    /// "dummyAdImage" over the middle of the screen and "dummyBannerImage" along the bottom edge.
    void Start() override;
    /// Shows the banner strip (once Start has made it); returns true.
    bool StartBanner() override;
    void HideBanner() override;
    /// Each poll before start-up has a 1 % chance of finishing it.
    bool SdkReady() override;
    std::optional<bool> NeedsGdprConsent() const override { return needsGdprConsent_; }
    bool InterstitialReady() const override { return interstitialLoadState_ == LoadState::Ready; }
    bool RewardedReady() const override { return rewardedLoadState_ == LoadState::Ready; }
    /// Logs an error and changes nothing while a load is running or an ad is ready.
    void LoadInterstitial() override;
    void LoadRewarded() override;
    /// Ignored (no callback) unless an ad is ready.
    void ShowInterstitial() override;
    void ShowRewarded() override;
    /// Does nothing before SdkReady() has once returned true.
    void Update() override;

    /// A click on the ad (regionIdMain) or on the banner (regionIdBanner). It does not close the ad.
    void OnClick(int id);

private:
    /// Adds the frame delta to one kind's load; finishes it when its time is up.
    void UpdateLoad(LoadState& state, float& timer, const std::function<void()>& onLoadFailed,
                    std::string_view loadedLine, float dt);
    void StartLoad(LoadState& state, float& timer, std::string_view busyLine);
    /// Starts the requested show of one kind if its ad is ready, or fails to display it.
    void StartShow(LoadState& state, bool& requested, const std::function<void()>& onFailedToDisplay,
                   float appearDelay);
    engine::Image* AddImage(const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                            int regionId);
    static void SetShown(const engine::Ref<engine::Image>& target, bool shown);

    /// The engine current at construction: its Random, real-time delta, reachability and scene.
    engine::Engine& currentEngine_;
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::Image> bannerImage_;
    std::optional<bool> needsGdprConsent_;
    engine::Ref<engine::GameObject> parentTransform_;
    LoadState interstitialLoadState_ = LoadState::None;
    LoadState rewardedLoadState_ = LoadState::None;
    float interstitialLoadTimer_ = 0.0f;
    float rewardedLoadTimer_ = 0.0f;
    bool interstitialRequested_ = false;
    bool rewardedRequested_ = false;
    float startTimer_ = 0.0f;
    float endTimer_ = 0.0f;
    bool sdkReady_ = false;
};

}  // namespace Brisko
