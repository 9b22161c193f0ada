#include <gtest/gtest.h>

#include <thread>

#include "ServicesTestSupport.hpp"
#include "match/PrefKeys.hpp"
#include "platform/device/RecordingAndroidBridge.hpp"
#include "platform/net/Network.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/outside/RewardBasedVideoAd.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Toast.hpp"
#include "services/CrossPromotionAds.hpp"
#include "services/RewardVideoAds.hpp"
#include "support/SceneFixture.hpp"

using namespace std::chrono_literals;
using services_test::countLines;
using Strings = std::vector<std::string>;

namespace {

// The SDK stand-in on its own: what the game relies on from it.
class RewardedVideoSdkTest : public SceneFixture {
  protected:
    void SetUp() override {
        ef::AdvertisingSdk::reset();
        ef::AdvertisingSdk::initialize("app");
        ef::Network::forceReachability(ef::Reachability::ReachableViaLocalArea);
        emptyScene();
        ad().setBehaviour({.loadSeconds = 0.05f, .videoSeconds = 2.0f});
        const std::thread::id main = std::this_thread::get_id();
        // Builds a handler that records one event's name. The generic argument lets the same
        // lambda serve events with different argument types, and the name is copied because the
        // handler outlives this call.
        auto note = [this, main](std::string name) {
            return [this, main, name](ef::RewardBasedVideoAd&, const auto&) {
                events.push_back(name);
                if (std::this_thread::get_id() != main) offMainThread = true;
            };
        };
        ad().onAdLoaded.subscribe(note("loaded"));
        ad().onAdFailedToLoad.subscribe(
            [this](ef::RewardBasedVideoAd&, const ef::AdFailedToLoadEventArgs& e) {
                events.push_back("failed: " + e.message);
            });
        ad().onAdOpening.subscribe(note("opening"));
        ad().onAdStarted.subscribe(note("started"));
        ad().onAdRewarded.subscribe(note("rewarded"));
        ad().onAdClosed.subscribe(note("closed"));
    }
    void TearDown() override {
        ef::AdvertisingSdk::reset();
        ef::Network::forceReachability(std::nullopt);
    }
    static ef::RewardBasedVideoAd& ad() { return ef::RewardBasedVideoAd::instance(); }
    void loadAndDeliver(const std::string& unit) {
        ad().loadAd({}, unit);
        stepSeconds(0.1f);  // longer than a load
    }

    Strings events;
    bool offMainThread = false;
};

TEST_F(RewardedVideoSdkTest, EveryLoadEndsInExactlyOneEventOnTheMainThread) {
    loadAndDeliver("unit");
    EXPECT_TRUE(ad().isLoaded());
    ef::Network::forceReachability(ef::Reachability::NotReachable);
    loadAndDeliver("unit");
    // Online again, so the third load can fail only for its empty ad unit. The frames stepped
    // afterwards give a surplus event time to show up.
    ef::Network::forceReachability(ef::Reachability::ReachableViaCarrier);
    loadAndDeliver("");
    stepFrames(5);
    EXPECT_EQ(events, (Strings{"loaded", "failed: Network Error", "failed: Invalid request: no ad unit"}));
    EXPECT_FALSE(offMainThread);
    EXPECT_EQ(ad().pendingLoadCount(), 0);
}

TEST_F(RewardedVideoSdkTest, WatchedToTheEndRewardsClosedEarlyDoesNot) {
    loadAndDeliver("unit");
    events.clear();
    ad().show();
    EXPECT_FALSE(ad().isLoaded());
    // Halfway through a 2 s video one second is left. The 1.1 s stepped below at time scale 0
    // bring it to 2.1 s, past its end.
    stepSeconds(1.0f);
    EXPECT_TRUE(ad().isShowing());
    EXPECT_NEAR(ad().secondsLeft(), 1.0f, 0.05f);
    // Real time, not game time: a paused game does not hold the video.
    ef::Time::setTimeScale(0);
    stepSeconds(1.1f);
    EXPECT_FALSE(ad().isShowing());
    EXPECT_EQ(events, (Strings{"opening", "started", "rewarded", "closed"}));

    loadAndDeliver("unit");
    events.clear();
    ad().show();
    stepSeconds(1.0f);
    // Closed one second before its end, the video raises "closed" without "rewarded".
    ad().close();
    stepFrames(1);
    EXPECT_EQ(events, (Strings{"opening", "started", "closed"}));
    ad().show();  // nothing loaded any more
    stepFrames(1);
    // Two videos were shown; the third call found nothing loaded and is not counted.
    EXPECT_EQ(ad().showCount(), 2);
}

// The component, against the stand-in with loads a test completes.
class RewardVideoAdsTest : public SceneFixture {
  protected:
    void SetUp() override {
        ef::AdvertisingSdk::reset();
        ef::AdvertisingSdk::initialize("app");
        ef::PreferencesStore::resetShared();
        saved_ = ef::Settings::current();
        ef::Settings s = saved_;
        s.rewardedAdUnitId = "unit-from-settings";
        ef::Settings::setCurrent(s);
        // Loads stay pending until completePendingLoads() ends them with success or failure. A
        // video of zero length goes from opening through reward to close within a single stepped
        // frame.
        ad().setBehaviour({.videoSeconds = 0, .autoCompleteLoads = false});
        // With a bridge set, toasts take the Android path and are recorded. TearDown unsets it
        // before this fixture's `bridge` member is destroyed.
        ef::AndroidBridge::setCurrent(&bridge);
        ef::Log::clearRecent();
        emptyScene();
    }
    void TearDown() override {
        engine.scenes().reset();
        ef::AndroidBridge::setCurrent(nullptr);
        ef::AdvertisingSdk::reset();
        ef::Settings::setCurrent(saved_);
        ef::Network::forceReachability(std::nullopt);
        ef::PreferencesStore::resetShared();
    }
    static ef::RewardBasedVideoAd& ad() { return ef::RewardBasedVideoAd::instance(); }
    static void setOnline(bool on) {
        ef::Network::forceReachability(on ? ef::Reachability::ReachableViaLocalArea
                                          : ef::Reachability::NotReachable);
    }
    RewardVideoAds& launch(bool online) {
        // The network state must be set before the component is added, because the component
        // decides then whether to request a video.
        setOnline(online);
        scene().createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
        return scene().createObject("RewardVideoAds").addComponent<RewardVideoAds>();
    }
    // What the revive offer's accept control does, through the match flow's seam.
    static void accept(RewardVideoAds& ads) {
        ef::Prefs::setInt(PrefKeys::ReviveGame, 1);
        // A failed ASSERT leaves only this helper, not the calling test, and it needs the function
        // to return void.
        ASSERT_EQ(ReviveOffer::current, &ads);
        ReviveOffer::current->takeRevive();
    }
    Strings toasts() {
        // Toasts wait in the UI thread's queue until drained. The list holds all of them since the
        // test began, not only the new ones.
        bridge.drain();
        return bridge.toasts();
    }

    ef::RecordingAndroidBridge bridge;
    ef::Settings saved_;
};

TEST_F(RewardVideoAdsTest, OnlineLaunchRequestsOneVideoAndASecondCopyRemovesItself) {
    RewardVideoAds& first = launch(true);
    EXPECT_EQ(RewardVideoAds::instance, &first);
    // No frame has been stepped yet, so the request goes out while the component is being added.
    EXPECT_EQ(ad().loadRequestCount(), 1);
    EXPECT_EQ(ad().lastAdUnitId(), "unit-from-settings");

    ef::SceneObject& copy = scene().createObject("RewardVideoAds");
    copy.addComponent<RewardVideoAds>();
    stepFrames(1);
    EXPECT_EQ(RewardVideoAds::instance, &first);
    EXPECT_EQ(ReviveOffer::current, &first);
    EXPECT_EQ(scene().find("RewardVideoAds"), nullptr);  // the copy's object is gone
    EXPECT_EQ(ad().loadRequestCount(), 1);
    // One handler means that the copy left before adding its own; with two, each event would be
    // handled twice.
    EXPECT_EQ(ad().onAdLoaded.subscriberCount(), 1u);
}

TEST_F(RewardVideoAdsTest, OfflineAtLaunchThenOnlineAcceptRequestsAndTheLateLoadPlays) {
    RewardVideoAds& ads = launch(false);
    EXPECT_EQ(ad().loadRequestCount(), 0);
    // The offer is accepted three times: offline it brings a toast and no request, online with
    // nothing loaded a toast and the first request, and during that load no further request. The
    // accept is remembered in SurePressed, so the load plays its video as soon as it ends.
    accept(ads);
    EXPECT_EQ(toasts(), (Strings{RewardVideoAds::kOfflineToast}));
    EXPECT_EQ(ad().loadRequestCount(), 0);

    setOnline(true);
    accept(ads);
    EXPECT_EQ(toasts(), (Strings{RewardVideoAds::kOfflineToast, RewardVideoAds::kNoVideoToast}));
    EXPECT_EQ(ad().loadRequestCount(), 1);
    accept(ads);  // a load is on its way: no second request
    EXPECT_EQ(ad().loadRequestCount(), 1);

    ad().completePendingLoads(true);
    stepFrames(1);
    EXPECT_EQ(ad().showCount(), 1);
    EXPECT_TRUE(ads.userRewarded);
    EXPECT_TRUE(ads.reviveEarned());
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::RewardedLife), 1);
    // The reward turns the pending offer into a life: RewardedLife becomes 1 and ReviveGame goes
    // back to 0.
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ReviveGame), 0);
    EXPECT_FALSE(ads.SurePressed);          // the closed video clears it
    EXPECT_EQ(ad().loadRequestCount(), 2);  // and asks for the next one
}

TEST_F(RewardVideoAdsTest, DeclinedBeforeTheLoadEndsStartsNoVideo) {
    RewardVideoAds& ads = launch(true);
    accept(ads);
    ads.declineRevive();  // the decline control (GameUI.EndtheGame)
    EXPECT_FALSE(ads.SurePressed);
    ad().completePendingLoads(true);
    stepFrames(2);
    EXPECT_EQ(ad().showCount(), 0);
    // The video that came too late is kept loaded. Declining clears SurePressed but leaves the
    // ReviveGame preference alone.
    EXPECT_TRUE(ad().isLoaded());
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ReviveGame), 1);
}

TEST_F(RewardVideoAdsTest, LoadedVideoWaitsWhileTheApplicationIsPaused) {
    RewardVideoAds& ads = launch(true);
    ad().completePendingLoads(true);
    stepFrames(1);
    CrossPromotionAds::instance->isPaused = true;
    accept(ads);
    stepFrames(1);
    EXPECT_EQ(ad().showCount(), 0);
    // While paused, an accept shows neither the video nor the toast for a missing one, as a video
    // is in fact loaded.
    EXPECT_TRUE(toasts().empty());

    CrossPromotionAds::instance->isPaused = false;
    accept(ads);
    stepFrames(1);
    EXPECT_EQ(ad().showCount(), 1);
}

// A failed load is asked again after 2, 4, 8 ... at most 60 s of real time; a load that comes
// back starts the count again, and offline nothing is asked.
TEST_F(RewardVideoAdsTest, FailuresRetryAfterAGrowingWaitResetByASuccess) {
    RewardVideoAds& ads = launch(true);
    int requests = ad().loadRequestCount();
    // Each wait is bracketed: for 4 s, nothing is asked after 3.9 s and one request has gone out
    // by 4.1 s. After 32 the doubling would give 64, which is cut to 60, and the second 60 shows
    // that the limit holds.
    for (const float wait : {2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 60.0f, 60.0f}) {
        SCOPED_TRACE(wait);
        ad().completePendingLoads(false);
        stepFrames(1);
        EXPECT_NEAR(ads.secondsToRetry(), wait, 0.05);
        stepSeconds(wait - 0.1f);
        EXPECT_EQ(ad().loadRequestCount(), requests);
        stepSeconds(0.2f);
        EXPECT_EQ(ad().loadRequestCount(), ++requests);
    }
    ad().completePendingLoads(true);
    stepFrames(1);
    // This request accounts for the one added to the count at the end. Its failure waits 2 s
    // again, since the success before it reset the count, and the 3 s spent offline outlast that
    // wait without another request.
    ads.RequestRewardedVideo();
    ad().completePendingLoads(false);
    stepFrames(1);
    EXPECT_NEAR(ads.secondsToRetry(), 2.0, 0.05);
    setOnline(false);
    stepSeconds(3);
    EXPECT_EQ(ad().loadRequestCount(), requests + 1);
}

TEST_F(RewardVideoAdsTest, ClosedEarlyKeepsTheOfferAndOfflineKeepsTheFlags) {
    // Long enough that the video is still running when the test closes it.
    ad().setBehaviour({.videoSeconds = 30, .autoCompleteLoads = false});
    RewardVideoAds& ads = launch(true);
    ad().completePendingLoads(true);
    stepFrames(1);
    accept(ads);
    stepFrames(1);
    ASSERT_TRUE(ad().isShowing());
    ad().close();
    stepFrames(1);
    EXPECT_FALSE(ads.userRewarded);
    EXPECT_FALSE(ads.SurePressed);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ReviveGame), 1);
    EXPECT_EQ(ad().loadRequestCount(), 2);

    ad().completePendingLoads(true);
    stepFrames(1);
    accept(ads);
    stepFrames(1);
    // Closing while offline skips what an online close does: SurePressed stays set and no next
    // video is requested, so the count remains 2.
    setOnline(false);
    ad().close();
    stepFrames(1);
    EXPECT_TRUE(ads.SurePressed);
    EXPECT_EQ(ad().loadRequestCount(), 2);
}

TEST_F(RewardVideoAdsTest, RewardWithoutAnAcceptedReviveOnlyNotesIt) {
    RewardVideoAds& ads = launch(true);
    // The handler is called directly, with no accept before it, so it sets userRewarded but writes
    // no preference. The store was reset in SetUp, which is why the key can be expected to be
    // absent.
    ads.HandleRewardBasedVideoRewarded(ad(), {});
    EXPECT_TRUE(ads.userRewarded);
    EXPECT_EQ(countLines("VideoRewarded.."), 1);
    EXPECT_EQ(countLines("Video for Revive"), 0);
    EXPECT_FALSE(ef::Prefs::hasKey(PrefKeys::RewardedLife));
}

TEST_F(RewardVideoAdsTest, EachToastCarriesItsOwnTextToTheUiThread) {
    RewardVideoAds& ads = launch(false);
    // Both toasts are queued before either runs. If the queued work read the shared toastString
    // when it ran, "second" would appear twice.
    ads.makeToast("first");
    ads.makeToast("second");
    EXPECT_EQ(toasts(), (Strings{"first", "second"}));
    EXPECT_EQ(countLines("Running on UI thread"), 2);
    for (const auto& call : bridge.calls()) {
        if (call.name == "showToast") {
            EXPECT_TRUE(call.onUiThread);
        }
    }

    ef::AndroidBridge::setCurrent(nullptr);  // not Android: the game's own toast
    ads.makeToast("third");
    EXPECT_EQ(ads.toastString, "third");
    // The recorder still holds only the two earlier toasts, so the third one did not go through
    // the bridge.
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_EQ(ef::Toast::current(), "third");
    // The two steps bracket the toast's life: it still shows after 3.4 s and is gone by 3.6 s.
    stepSeconds(3.4f);
    EXPECT_EQ(ef::Toast::current(), "third");
    stepSeconds(0.2f);
    EXPECT_EQ(ef::Toast::current(), "");
}

TEST_F(RewardVideoAdsTest, GoingToTheBackgroundIsLogged) {
    launch(false);
    engine.postApplicationPause(true);
    // Both changes are posted before a frame runs and are handled in the same step; only the one
    // going to the background writes the line.
    engine.postApplicationPause(false);
    stepFrames(1);
    EXPECT_EQ(countLines("App in Background1"), 1);
}

}  // namespace
