/*
 * Runs the rewarded video as a cycle driven by the SDK's events: a request ends in a loaded or a
 * failed event, a failure sets a time that update() watches, and closing a video requests the next
 * one. SurePressed carries the player's acceptance across that cycle, so a video that arrives late
 * still starts. loadsInFlight_ links requests with their results and keeps the retry and the offer
 * from asking while a load is pending. Toasts take a separate path, through the Android UI thread
 * where there is one.
 */
#include "services/RewardVideoAds.hpp"

#include <algorithm>

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/Network.hpp"
#include "platform/outside/RewardedVideoPump.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Toast.hpp"
#include "services/CrossPromotionAds.hpp"

RewardVideoAds* RewardVideoAds::instance = nullptr;

namespace {

// Each SDK event forwarded to its handler for as long as the component lives.
template <auto Event, auto Handler>
void forward(ef::RewardBasedVideoAd& ad, const ef::Ref<RewardVideoAds>& self) {
    (ad.*Event).subscribe([self](ef::RewardBasedVideoAd& sender, const auto& args) {
        // The reference is tested at each event, so one that arrives after the component is gone
        // does nothing.
        if (self) (self.get()->*Handler)(sender, args);
    });
}
using Binding = void (*)(ef::RewardBasedVideoAd&, const ef::Ref<RewardVideoAds>&);
using Ad = ef::RewardBasedVideoAd;
using Rva = RewardVideoAds;
// awake() subscribes every row, so a further SDK event needs only its handler and a row here.
constexpr Binding kBindings[] = {
    forward<&Ad::onAdLoaded, &Rva::HandleRewardBasedVideoLoaded>,
    forward<&Ad::onAdFailedToLoad, &Rva::HandleRewardBasedVideoFailedToLoad>,
    forward<&Ad::onAdOpening, &Rva::HandleRewardBasedVideoOpened>,
    forward<&Ad::onAdStarted, &Rva::HandleRewardBasedVideoStarted>,
    forward<&Ad::onAdRewarded, &Rva::HandleRewardBasedVideoRewarded>,
    forward<&Ad::onAdClosed, &Rva::HandleRewardBasedVideoClosed>,
    forward<&Ad::onAdLeavingApplication, &Rva::HandleRewardBasedVideoLeftApplication>,
};

}  // namespace

void RewardVideoAds::awake() {
    if (instance != nullptr && instance != this) {
        ef::destroy(object());
        return;
    }
    instance = this;
    ReviveOffer::current = this;
    ef::SceneManager::dontDestroyOnLoad(object());
    ef::RewardedVideoPump::ensure();

    rewardBasedVideo = &ef::RewardBasedVideoAd::instance();
    ef::RewardBasedVideoAd& ad = *rewardBasedVideo;
    // Subscribed before the first request below, so its result cannot arrive unheard.
    for (const Binding bind : kBindings) bind(ad, ef::Ref<RewardVideoAds>(this));

    if (ef::Network::isOnline()) RequestRewardedVideo();
}

void RewardVideoAds::onDestroy() {
    if (instance == this) instance = nullptr;
    if (ReviveOffer::current == this) ReviveOffer::current = nullptr;
}

void RewardVideoAds::takeRevive() {
    // Set before the call, since ShowRewardedVideo() reads it to decide whether a missing video is
    // worth requesting.
    SurePressed = true;
    ShowRewardedVideo();
}

void RewardVideoAds::declineRevive() { SurePressed = false; }

void RewardVideoAds::onApplicationPause(bool status) {
    if (status) ef::Log::write("App in Background1");
}

void RewardVideoAds::RequestRewardedVideo() {
    if (!rewardBasedVideo) return;
    const ef::AdRequest request;
    // Counted before loadAd(), so a result delivered during the call would already find its load
    // counted.
    ++loadsInFlight_;
    rewardBasedVideo->loadAd(request, ef::Settings::current().rewardedAdUnitId);
}

void RewardVideoAds::ShowRewardedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        // No video while the application is paused or the catalogue singleton is missing.
        if (CrossPromotionAds::instance && !CrossPromotionAds::instance->isPaused) rewardBasedVideo->show();
        // Returns even when the pause check held the video back: one is loaded, so neither toast
        // below would be true.
        return;
    }
    if (!ef::Network::isOnline()) {
        makeToast(kOfflineToast);
        return;
    }
    makeToast(kNoVideoToast);
    // Offline at launch nothing was ever requested: ask now, and the load that ends while the
    // offer stands starts the video (HandleRewardBasedVideoLoaded).
    if (SurePressed && loadsInFlight_ == 0) RequestRewardedVideo();
}

void RewardVideoAds::HandleRewardBasedVideoLoaded(ef::RewardBasedVideoAd& /*sender*/,
                                                  const ef::AdEventArgs& /*args*/) {
    // The floor at zero keeps an unmatched event from driving the count negative, which would
    // block the checks for exactly 0.
    if (loadsInFlight_ > 0) --loadsInFlight_;
    retryDelay_ = 0;
    retryAt_ = -1;
    if (SurePressed) ShowRewardedVideo();
}

void RewardVideoAds::HandleRewardBasedVideoFailedToLoad(ef::RewardBasedVideoAd& /*sender*/,
                                                        const ef::AdFailedToLoadEventArgs& /*args*/) {
    if (loadsInFlight_ > 0) --loadsInFlight_;
    // Asked again after a growing wait of real time (2, 4, 8 ... 60 s), not at once and forever.
    retryDelay_ = retryDelay_ <= 0 ? kFirstRetrySeconds : std::min(retryDelay_ * 2, kLongestRetrySeconds);
    // Failures in a row wait 2, 4, 8, 16 and 32 seconds; the next doubling gives 64 and is cut to
    // 60. A first failure at time 100 is thus due at 102.
    retryAt_ = ef::Time::unscaledTime() + retryDelay_;
}

double RewardVideoAds::secondsToRetry() const {
    return retryAt_ < 0 ? -1 : retryAt_ - ef::Time::unscaledTime();
}

void RewardVideoAds::update() {
    if (retryAt_ < 0 || ef::Time::unscaledTime() < retryAt_) return;
    // Cleared before the checks, so each due time is used once. If the device is offline or a load
    // is pending, this retry is dropped, and a new time is set only by another failed load.
    retryAt_ = -1;
    if (ef::Network::isOnline() && loadsInFlight_ == 0) RequestRewardedVideo();
}

void RewardVideoAds::HandleRewardBasedVideoOpened(ef::RewardBasedVideoAd& /*sender*/,
                                                  const ef::AdEventArgs& /*args*/) {}

void RewardVideoAds::HandleRewardBasedVideoStarted(ef::RewardBasedVideoAd& /*sender*/,
                                                   const ef::AdEventArgs& /*args*/) {}

void RewardVideoAds::HandleRewardBasedVideoRewarded(ef::RewardBasedVideoAd& /*sender*/,
                                                    const ef::Reward& /*args*/) {
    // Set for every reward; the steps after the preference check run only when a revive was being
    // offered.
    userRewarded = true;
    ef::Log::write("VideoRewarded..");
    if (ef::Prefs::getInt(PrefKeys::ReviveGame) != 1) return;
    // Stored before the panels are touched, so the extra life is recorded even when no GameManager
    // exists.
    ef::Prefs::setInt(PrefKeys::RewardedLife, 1);
    ef::Log::write("Video for Revive");
    if (GameManager* gm = GameManager::instance) {
        if (gm->RevivePanel) gm->RevivePanel->setActive(false);
        if (gm->RewardedLifePanel) gm->RewardedLifePanel->setActive(true);
    }
    // With the key back at 0, a second reward event stops at the check above and grants no second
    // life.
    ef::Prefs::setInt(PrefKeys::ReviveGame, 0);
    if (GameUI::instance) GameUI::instance->resumeGameplay();
}

void RewardVideoAds::HandleRewardBasedVideoClosed(ef::RewardBasedVideoAd& /*sender*/,
                                                  const ef::AdEventArgs& /*args*/) {
    if (!ef::Network::isOnline()) return;
    // Requested at closing, so the load has the time until the next offer to finish.
    RequestRewardedVideo();
    SurePressed = false;
}

void RewardVideoAds::HandleRewardBasedVideoLeftApplication(ef::RewardBasedVideoAd& /*sender*/,
                                                           const ef::AdEventArgs& /*args*/) {}

void RewardVideoAds::makeToast(std::string msg) {
    ef::AndroidBridge& bridge = ef::AndroidBridge::current();
    if (!bridge.isAndroid()) {
        toastString = msg;
        ef::Toast::show(msg);
        return;
    }
    currentActivity = bridge.currentActivity();
    // Copied before msg is moved away on the next line.
    toastString = msg;
    showToastOnUiThread(std::move(msg));
}

void RewardVideoAds::showToastOnUiThread(std::string text) {
    ef::AndroidBridge& bridge = ef::AndroidBridge::current();
    // The task takes its own copy of the activity, so a later toast that replaces currentActivity
    // does not change one still queued.
    const ef::AndroidBridge::Object activity = currentActivity;
    bridge.runOnUiThread(activity,
                         [&bridge, activity, text = std::move(text)] { showToast(bridge, activity, text); });
}

// Static and given all it needs, so the queued task touches no member and may outlive the
// component.
void RewardVideoAds::showToast(ef::AndroidBridge& bridge, ef::AndroidBridge::Object activity,
                               const std::string& text) {
    ef::Log::write("Running on UI thread");
    bridge.showToast(bridge.applicationContext(activity), text);
}
