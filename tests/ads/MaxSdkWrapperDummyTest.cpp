/*
 * Exercises the dummy ad wrapper on engines with fixed random seeds, so that random outcomes can
 * be repeated. A Rig joins an engine, a started dummy and a list into which the callbacks push
 * their names; Rig::Frame steps the engine and then calls the dummy's Update. The usual path is to
 * poll SdkReady, load, show and compare the recorded names in order. Loads and displays can fail
 * at random, so tests search for a seed that works or loop over many, skip the unsuitable ones and
 * check that enough were left.
 */
#include "ads/MaxSdkWrapperDummy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/MaxSdkWrapperDummyClickHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Transform.h"
#include "platform/sdk/NetworkReachability.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using Brisko::MaxSdkWrapperDummy;
using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sample size of the statistical tests, which use seeds 0 to 399. Their bounds are plain counts,
// such as 6 to 44 failures in 400 loads, and have to change with it.
constexpr int kSeeds = 400;

engine::EngineSettings Seeded(std::uint64_t seed) {
    engine::EngineSettings s;
    s.randomSeed = seed;
    return s;
}

// An engine with a given seed, a dummy whose callbacks record their names, and frame stepping.
struct Rig {
    // The callbacks capture this, so a Rig must stay where it was built; LoadedRig hands one out
    // by unique_ptr for that reason. Start-up is still to be polled through.
    explicit Rig(std::uint64_t seed) : engine(Seeded(seed)) {
        auto on = [this](const char* name) { return [this, name] { calls.emplace_back(name); }; };
        MaxSdkWrapperDummy::Callbacks c;
        c.OnBannerClicked = on("OnBannerClicked");
        c.OnInterstitialLoadFailed = on("OnInterstitialLoadFailed");
        c.OnInterstitialFailedToDisplay = on("OnInterstitialFailedToDisplay");
        c.OnInterstitialDisplayed = on("OnInterstitialDisplayed");
        c.OnInterstitialClicked = on("OnInterstitialClicked");
        c.OnInterstitialHidden = on("OnInterstitialHidden");
        c.OnRewardedLoadFailed = on("OnRewardedLoadFailed");
        c.OnRewardedFailedToDisplay = on("OnRewardedFailedToDisplay");
        c.OnRewardedDisplayed = on("OnRewardedDisplayed");
        c.OnRewardedClicked = on("OnRewardedClicked");
        c.OnRewardedReceivedReward = on("OnRewardedReceivedReward");
        c.OnRewardedHidden = on("OnRewardedHidden");
        parent = engine.CreateGameObject("parent");
        dummy = std::make_unique<MaxSdkWrapperDummy>(c, parent, true);
        dummy->Start();
    }
    engine::Image* AdImage() const { return Placeholder("dummyAdCanvas/dummyAdImage"); }
    engine::Image* BannerImage() const { return Placeholder("dummyAdCanvas/dummyBannerImage"); }
    engine::Image* Placeholder(const char* path) const {
        engine::GameObject* object = parent->Find(path);
        return object ? object->GetComponent<engine::Image>() : nullptr;
    }
    /// A press and a release at a pixel, a frame each.
    void Tap(engine::Vec2 position) {
        auto& input = engine.Module<engine::EventSystem>().Input();
        input.Press(0, position);
        Frame(0.02f);
        input.Release(0, position);
        Frame(0.02f);
    }
    /// Polls SdkReady until the simulated start-up is over; the number of polls it took.
    int PollUntilReady() {
        // Counts from 1 to include the successful poll: a dummy ready at the first call gives 1.
        // No frame runs here, as the polls themselves move the start-up on. A result of 100000
        // means the loop gave up.
        int polls = 1;
        while (!dummy->SdkReady() && polls < 100000) ++polls;
        return polls;
    }
    /// One frame of dt real seconds with the owner's Update.
    void Frame(float dt) {
        engine.Step(dt);
        dummy->Update();
    }
    /// Frames of dt until pred holds or limit seconds have passed; the real time it took.
    template <class Pred>
    float FramesUntil(Pred pred, float dt, float limit = 10.0f) {
        // The condition is tested before the first frame, so one that already holds gives 0.
        // Reaching the limit is not reported; a condition that is never true just lets time pass.
        // The result is a whole number of frames: an event at 0.55 s with dt 0.1 gives about 0.6.
        float t = 0.0f;
        while (!pred() && t < limit) {
            Frame(dt);
            t += dt;
        }
        return t;
    }
    /// Ready start-up and a loaded ad of each kind (seeds whose loads fail are for other tests).
    bool LoadBoth() {
        // Start-up has to be over first, since Update does nothing before it. The 3.2 s limit lies
        // just above the longest load of 3 s; after a failed load the wait runs out and the result
        // is false.
        PollUntilReady();
        dummy->LoadInterstitial();
        dummy->LoadRewarded();
        FramesUntil([&] { return dummy->InterstitialReady() && dummy->RewardedReady(); }, 0.1f, 3.2f);
        return dummy->InterstitialReady() && dummy->RewardedReady() && calls.empty();
    }

    // Declared before the dummy, so it is destroyed after it: the dummy goes while its engine
    // still exists.
    engine::Engine engine;
    engine::GameObject* parent = nullptr;
    std::unique_ptr<MaxSdkWrapperDummy> dummy;
    std::vector<std::string> calls;
};

/// The first rig from firstSeed on whose start-up and loads of both kinds succeed.
std::unique_ptr<Rig> LoadedRig(int firstSeed) {
    // Each try needs a new Rig, because a failed load has already recorded a callback. The loop
    // has no upper bound and relies on some seed succeeding.
    for (int seed = firstSeed;; ++seed) {
        auto rig = std::make_unique<Rig>(seed);
        if (rig->LoadBoth()) return rig;
    }
}

TEST(MaxSdkWrapperDummyTest, StartBuildsTwoHiddenRedImagesOnACanvasAboveEveryOther) {
    engine::Engine e;
    engine::GameObject* parent = e.CreateGameObject("parent");
    // Off the origin, so that a canvas placed relative to its parent would sit at (3, 4, 5) and
    // fail the check below.
    parent->GetTransform().SetPosition({3, 4, 5});
    MaxSdkWrapperDummy dummy({}, parent, false);
    dummy.Start();
    engine::GameObject* canvas = parent->Find("dummyAdCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetTransform().Position(), (engine::Vec3{0, 0, 0})) << "keeps its world placement";
    ASSERT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->SortingOrder(), 32767);
    EXPECT_NE(canvas->GetComponent<engine::GraphicRaycaster>(), nullptr);
    struct Case {
        const char* name;
        engine::Rect rect;  // on the 1080 x 1920 screen
        engine::Vec2 pivot;
        int region;
    };
    // The ad covers the middle 80 percent each way: 0.8 * 1080 = 864 with 108 left on either side,
    // and 0.8 * 1920 = 1536 with 192 left. The banner takes the full width and a tenth of the
    // height.
    const Case cases[] = {{"dummyAdImage", {108, 192, 864, 1536}, {0.5f, 0.5f}, MaxSdkWrapperDummy::regionIdMain},
                          {"dummyBannerImage", {0, 0, 1080, 192}, {0.5f, 0.0f}, MaxSdkWrapperDummy::regionIdBanner}};
    for (const Case& c : cases) {
        engine::GameObject* object = canvas->Find(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        auto* image = object->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_FALSE(image->Enabled()) << c.name;
        EXPECT_EQ(image->Color(), (engine::ColorF{1, 0, 0, 0.5f})) << c.name;
        const engine::Rect r = image->ScreenRect();
        EXPECT_NEAR(r.x, c.rect.x, 0.01f) << c.name;
        EXPECT_NEAR(r.y, c.rect.y, 0.01f) << c.name;
        EXPECT_NEAR(r.width, c.rect.width, 0.01f) << c.name;
        EXPECT_NEAR(r.height, c.rect.height, 0.01f) << c.name;
        EXPECT_EQ(object->GetComponent<engine::RectTransform>()->Pivot(), c.pivot) << c.name;
        ASSERT_NE(object->GetComponent<Brisko::MaxSdkWrapperDummyClickHandler>(), nullptr) << c.name;
        EXPECT_EQ(object->GetComponent<Brisko::MaxSdkWrapperDummyClickHandler>()->Id(), c.region) << c.name;
    }
}

TEST(MaxSdkWrapperDummyTest, TapsOnTheShownBannerAndAdReachTheirCallbacks) {
    auto rig = LoadedRig(11);
    // This point lies in the banner's rect (y from 0 to 192) and outside the ad's (y from 192 to
    // 1728), and the next one is the ad's centre, so each tap can hit just one image.
    const engine::Vec2 bannerPoint{540, 50};
    const engine::Vec2 adPoint{540, 960};
    rig->Tap(bannerPoint);
    EXPECT_THAT(rig->calls, IsEmpty()) << "the banner is hidden";
    EXPECT_TRUE(rig->dummy->StartBanner());
    EXPECT_TRUE(rig->BannerImage()->Enabled());
    rig->Tap(bannerPoint);
    EXPECT_THAT(rig->calls, ElementsAre("OnBannerClicked"));

    rig->calls.clear();
    rig->dummy->ShowRewarded();
    rig->FramesUntil([&] { return !rig->calls.empty(); }, 0.1f);
    ASSERT_THAT(rig->calls, ElementsAre("OnRewardedDisplayed")) << "this seed displays the ad";
    // The two taps take 0.08 s in total, well within the 2 s the ad stays up, so neither the
    // reward nor the closing callback is in the list yet.
    rig->Tap(adPoint);
    rig->Tap(bannerPoint);
    EXPECT_THAT(rig->calls, ElementsAre("OnRewardedDisplayed", "OnRewardedClicked", "OnBannerClicked"));
    engine::LogCapture log;
    rig->dummy->HideBanner();
    EXPECT_THAT(log.Messages(LogLevel::Info), ElementsAre("Disable banner"));
    EXPECT_FALSE(rig->BannerImage()->Enabled());
    rig->calls.clear();
    rig->Tap(bannerPoint);
    EXPECT_THAT(rig->calls, IsEmpty());
}

TEST(MaxSdkWrapperDummyTest, APlaceholderThatGoesAwayTakesItsCanvasAndClicksWithIt) {
    Rig rig(2);
    engine::GameObject* canvas = rig.parent->Find("dummyAdCanvas");
    engine::Ref<engine::GameObject> canvasRef(canvas);
    auto* handler = rig.BannerImage()->GetGameObject().GetComponent<Brisko::MaxSdkWrapperDummyClickHandler>();
    // Destroying the dummy cuts the handler off from the callbacks at once, but the canvas lives
    // on until the engine's next step. So the handler can still be called here, and the reference
    // is checked only after Step.
    rig.dummy.reset();
    EXPECT_NO_THROW(handler->OnPointerClick({})) << "calls nothing";
    EXPECT_THAT(rig.calls, IsEmpty());
    rig.engine.Step(0.02f);
    EXPECT_FALSE(canvasRef);
}

TEST(MaxSdkWrapperDummyTest, StartUpTakesARandomNumberOfPollsAboutAHundredOnAverage) {
    long total = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        Rig rig(seed);
        const int polls = rig.PollUntilReady();
        ASSERT_LT(polls, 100000);
        total += polls;
        EXPECT_TRUE(rig.dummy->SdkReady()) << "stays ready";
    }
    const double mean = static_cast<double>(total) / kSeeds;
    EXPECT_GT(mean, 80.0);
    EXPECT_LT(mean, 120.0);
}

TEST(MaxSdkWrapperDummyTest, UpdateBeforeStartUpDoesNothingEvenWithLoadsRequested) {
    Rig rig(1);
    rig.dummy->LoadInterstitial();
    rig.dummy->LoadRewarded();
    engine::LogCapture log;
    // SdkReady is not polled, so start-up stays unfinished. The 50 frames make 10 s, over three
    // times the longest load, so a load that ran anyway would have ended.
    for (int i = 0; i < 50; ++i) rig.Frame(0.2f);
    EXPECT_FALSE(rig.dummy->InterstitialReady());
    EXPECT_FALSE(rig.dummy->RewardedReady());
    EXPECT_THAT(rig.calls, IsEmpty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MaxSdkWrapperDummyTest, ALoadEndsBetweenHalfASecondAndThreeSecondsOfRealTimeAndSometimesFails) {
    struct Kind {
        const char* name;
        void (MaxSdkWrapperDummy::*load)();
        bool (MaxSdkWrapperDummy::*ready)() const;
        const char* failedCallback;
        const char* loadedLine;
    };
    const Kind kinds[] = {
        {"interstitial", &MaxSdkWrapperDummy::LoadInterstitial, &MaxSdkWrapperDummy::InterstitialReady,
         "OnInterstitialLoadFailed", "Dummy Interstitial Loaded."},
        {"rewarded", &MaxSdkWrapperDummy::LoadRewarded, &MaxSdkWrapperDummy::RewardedReady, "OnRewardedLoadFailed",
         "Dummy Rewarded Loaded."},
    };
    for (const Kind& kind : kinds) {
        int failures = 0;
        for (int seed = 0; seed < kSeeds; ++seed) {
            Rig rig(seed);
            rig.PollUntilReady();
            ((*rig.dummy).*kind.load)();
            engine::LogCapture log;
            // Game time of 0.5 s frames is clamped to 1/3 s; the load runs on real time all the same.
            const float took = rig.FramesUntil([&] { return ((*rig.dummy).*kind.ready)() || !rig.calls.empty(); },
                                               seed % 2 ? 0.25f : 0.5f);
            // The time is rounded up to a whole frame: a load of 1.3 s is seen at 1.5 s with
            // either step. Steps of 0.25 and 0.5 add up exactly in binary floating point, so the
            // lower bound needs no tolerance.
            EXPECT_GE(took, 0.5f) << kind.name << " seed " << seed;
            EXPECT_LE(took, 3.001f) << kind.name << " seed " << seed;
            if (((*rig.dummy).*kind.ready)()) {
                EXPECT_THAT(rig.calls, IsEmpty());
                EXPECT_THAT(log.Messages(LogLevel::Info), ElementsAre(kind.loadedLine));
            } else {
                ++failures;
                EXPECT_THAT(rig.calls, ElementsAre(kind.failedCallback));
                EXPECT_TRUE(log.Lines().empty());
                // The state is back to None: a new load is accepted without a busy error.
                ((*rig.dummy).*kind.load)();
                EXPECT_EQ(log.Count(LogLevel::Error), 0u);
            }
        }
        EXPECT_GT(failures, 5) << kind.name;
        EXPECT_LT(failures, 45) << kind.name;
    }
}

TEST(MaxSdkWrapperDummyTest, LoadingWhileLoadingOrLoadedIsRefusedWithTheState) {
    auto rig = LoadedRig(3);
    engine::LogCapture log;
    rig->dummy->LoadInterstitial();
    rig->dummy->LoadRewarded();
    EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre("MaxSdkWrapperDummy.LoadInterstitial : busy! Ready",
                                                           "MaxSdkWrapperDummy.LoadRewarded : busy! Ready"));
    EXPECT_TRUE(rig->dummy->InterstitialReady());

    // No frame runs between the two loads, so the first is still Loading, whatever this seed would
    // later make of it.
    Rig fresh(3);
    fresh.PollUntilReady();
    fresh.dummy->LoadInterstitial();
    engine::LogCapture log2;
    fresh.dummy->LoadInterstitial();
    EXPECT_THAT(log2.Messages(LogLevel::Error), ElementsAre("MaxSdkWrapperDummy.LoadInterstitial : busy! Loading"));
}

TEST(MaxSdkWrapperDummyTest, AnAdShowsUpAfterItsDelayStaysTwoSecondsAndFreesItsLoadSlot) {
    struct Kind {
        const char* name;
        void (MaxSdkWrapperDummy::*show)();
        float appear;
        const char* displayed;
        const char* hidden;
    };
    const Kind kinds[] = {
        {"interstitial", &MaxSdkWrapperDummy::ShowInterstitial, 0.5f, "OnInterstitialDisplayed",
         "OnInterstitialHidden"},
        {"rewarded", &MaxSdkWrapperDummy::ShowRewarded, 1.0f, "OnRewardedDisplayed", "OnRewardedHidden"},
    };
    for (const Kind& kind : kinds) {
        int shown = 0;
        for (int seed = 0; seed < 40; ++seed) {
            Rig rig(seed);
            if (!rig.LoadBoth()) continue;
            ((*rig.dummy).*kind.show)();
            rig.Frame(0.1f);                   // this frame starts the show
            if (!rig.calls.empty()) continue;  // a display failure: another test
            ++shown;
            EXPECT_FALSE(std::string(kind.name) == "interstitial" ? rig.dummy->InterstitialReady()
                                                                  : rig.dummy->RewardedReady());
            EXPECT_FALSE(rig.AdImage()->Enabled());
            // Timing begins after the frame that started the show, so this is the delay alone. The
            // tolerance absorbs the rounding of summed 0.1 s steps.
            const float appear = rig.FramesUntil([&] { return !rig.calls.empty(); }, 0.1f);
            EXPECT_NEAR(appear, kind.appear, 0.01f) << kind.name;
            EXPECT_THAT(rig.calls, ElementsAre(kind.displayed));
            EXPECT_TRUE(rig.AdImage()->Enabled());
            // A rewarded ad may also grant its reward, and that callback has to come in the same
            // Update as the closing one: the list then grows from one name to three at 2 s. A
            // reward in an earlier frame would end this wait too soon and fail the checks below.
            const float onScreen = rig.FramesUntil([&] { return rig.calls.size() > 1; }, 0.1f);
            EXPECT_NEAR(onScreen, 2.0f, 0.01f) << kind.name;
            EXPECT_EQ(rig.calls.back(), kind.hidden);
            EXPECT_FALSE(rig.AdImage()->Enabled());
        }
        EXPECT_GT(shown, 20) << kind.name;
    }
}

TEST(MaxSdkWrapperDummyTest, ARewardIsUsuallyGrantedBeforeTheRewardedAdCloses) {
    int granted = 0;
    int closed = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        Rig rig(seed);
        if (!rig.LoadBoth()) continue;
        rig.dummy->ShowRewarded();
        rig.FramesUntil(
            [&] {
                return !rig.calls.empty() &&
                       (rig.calls.back() == "OnRewardedHidden" || rig.calls.back() == "OnRewardedFailedToDisplay");
            },
            0.1f);
        if (rig.calls.back() != "OnRewardedHidden") continue;
        ++closed;
        if (rig.calls.size() == 3) {
            EXPECT_THAT(rig.calls, ElementsAre("OnRewardedDisplayed", "OnRewardedReceivedReward", "OnRewardedHidden"));
            ++granted;
        } else {
            EXPECT_THAT(rig.calls, ElementsAre("OnRewardedDisplayed", "OnRewardedHidden"));
        }
    }
    ASSERT_GT(closed, 200);
    // Integer arithmetic: with 300 closed ads the bound is 300 * 85 / 100 = 255, so at least 256
    // rewards are needed. The next check wants at least one ad closed without a reward.
    EXPECT_GT(granted, closed * 85 / 100);
    EXPECT_LT(granted, closed);
}

TEST(MaxSdkWrapperDummyTest, ADisplayFailureIsReportedAtTheShowStartAndSometimesHappens) {
    int failures = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        Rig rig(seed);
        if (!rig.LoadBoth()) continue;
        rig.dummy->ShowInterstitial();
        // One 0.1 s frame is too short for an interstitial to appear, which takes 0.5 s more, so a
        // name recorded by now means a display failure.
        rig.Frame(0.1f);
        if (rig.calls.empty()) continue;
        ++failures;
        EXPECT_THAT(rig.calls, ElementsAre("OnInterstitialFailedToDisplay"));
        EXPECT_FALSE(rig.dummy->InterstitialReady()) << "the ad is used up";
        // A working show would have appeared and closed within 2.5 s, so 3 s is enough to catch
        // one.
        rig.FramesUntil([] { return false; }, 0.1f, 3.0f);
        EXPECT_THAT(rig.calls, ElementsAre("OnInterstitialFailedToDisplay")) << "and nothing shows";
    }
    EXPECT_GT(failures, 3);
    EXPECT_LT(failures, 45);
}

TEST(MaxSdkWrapperDummyTest, ShowingWhileNotReadyIsIgnoredSilently) {
    Rig rig(5);
    rig.PollUntilReady();
    // Nothing has been loaded. The dummy stays quiet, whereas MaxSdkWrapper answers such a call
    // with its load-failed callback. The 4 s below outlast the 3 s of a rewarded show.
    rig.dummy->ShowInterstitial();
    rig.dummy->ShowRewarded();
    rig.FramesUntil([] { return false; }, 0.1f, 4.0f);
    EXPECT_THAT(rig.calls, IsEmpty());
}

TEST(MaxSdkWrapperDummyTest, AnInterstitialWinsOverARewardedRequestAndDropsIt) {
    int checked = 0;
    for (int seed = 0; seed < 40; ++seed) {
        Rig rig(seed);
        if (!rig.LoadBoth()) continue;
        // The rewarded ad is asked for first, so the interstitial wins by its kind and not by call
        // order. Both requests are in before the next Update picks one.
        rig.dummy->ShowRewarded();
        rig.dummy->ShowInterstitial();
        // Long enough for both shows in a row, 2.5 s for the interstitial and 3 s for the rewarded
        // ad, so a rewarded request that was merely put off would turn up.
        rig.FramesUntil([] { return false; }, 0.1f, 6.0f);
        if (rig.calls != std::vector<std::string>{"OnInterstitialDisplayed", "OnInterstitialHidden"}) {
            ASSERT_FALSE(rig.calls.empty());
            EXPECT_EQ(rig.calls.front(), "OnInterstitialFailedToDisplay")
                << "only a display failure lets the rewarded request through";
            continue;
        }
        ++checked;
        EXPECT_TRUE(rig.dummy->RewardedReady()) << "the dropped request left the rewarded ad loaded";
    }
    EXPECT_GT(checked, 20);
}

TEST(MaxSdkWrapperDummyTest, ClicksCallTheCallbackOfTheRegionAndOfTheAdOnShow) {
    Rig rig(7);
    // OnClick does not look at what is visible: the banner callback comes although StartBanner was
    // not called. The main region needs an ad on show to call anything, and a region that is
    // neither of the two is ignored.
    rig.dummy->OnClick(MaxSdkWrapperDummy::regionIdMain);
    rig.dummy->OnClick(MaxSdkWrapperDummy::regionIdBanner);
    rig.dummy->OnClick(5);
    EXPECT_THAT(rig.calls, ElementsAre("OnBannerClicked")) << "no ad on show";
    rig.calls.clear();

    int checked = 0;
    for (int seed = 0; seed < 20; ++seed) {
        Rig r(seed);
        if (!r.LoadBoth()) continue;
        r.dummy->ShowRewarded();
        r.Frame(0.1f);
        if (!r.calls.empty()) continue;
        r.FramesUntil([&] { return !r.calls.empty(); }, 0.1f);
        r.dummy->OnClick(MaxSdkWrapperDummy::regionIdMain);
        r.dummy->OnClick(MaxSdkWrapperDummy::regionIdBanner);
        EXPECT_THAT(r.calls, ElementsAre("OnRewardedDisplayed", "OnRewardedClicked", "OnBannerClicked"));
        r.FramesUntil([&] { return r.calls.back() == "OnRewardedHidden"; }, 0.1f);
        // Five names are the three above plus the reward and the closing call, so the count also
        // relies on the checked seeds granting the reward.
        EXPECT_EQ(r.calls.size(), 5u) << "the click did not close the ad early";
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(MaxSdkWrapperDummyTest, WithoutNetworkTheConsentAnswerHasNoValue) {
    using Status = engine::NetworkReachability::Status;
    struct Case {
        Status status;
        bool given;
        std::optional<bool> expected;
    };
    // The constructor's consent answer comes back unchanged on either kind of connection. Without
    // a network there is no value, whether the answer was true or false.
    const Case cases[] = {{Status::LocalArea, true, true},
                          {Status::CarrierData, false, false},
                          {Status::None, true, std::nullopt},
                          {Status::None, false, std::nullopt}};
    for (const Case& c : cases) {
        engine::Engine e;
        e.Module<engine::NetworkReachability>().Set(c.status);
        MaxSdkWrapperDummy dummy({}, e.CreateGameObject("p"), c.given);
        EXPECT_EQ(dummy.NeedsGdprConsent(), c.expected);
    }
}

}  // namespace
