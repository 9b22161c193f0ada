#pragma once
#include <string>

#include "match/ReviveOffer.hpp"
#include "platform/device/AndroidBridge.hpp"
#include "platform/outside/RewardBasedVideoAd.hpp"
#include "platform/scene/Component.hpp"

// Keeps one rewarded video loaded and plays it when the player accepts the revive offer; a
// video watched to its reward gives the player one more life. Also posts the toasts.
// The first one of a run stays for the whole run; a later copy removes its own object. It is the
// revive the match offers.
class RewardVideoAds : public ef::ComponentOf<RewardVideoAds>, public ReviveOffer {
  public:
    static constexpr const char* kOfflineToast = "Check your internet connection & try again!";
    static constexpr const char* kNoVideoToast = "Video is not avilable,Try again!";

    std::string toastString;
    ef::AndroidBridge::Object currentActivity;
    static RewardVideoAds* instance;
    ef::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool userRewarded = false;
    bool SurePressed = false;

    void awake() override;
    void onDestroy() override;
    void onApplicationPause(bool status) override;
    void update() override;

    void ShowRewardedVideo();
    void RequestRewardedVideo();

    // The revive offer: taking it sets `SurePressed` and plays the video, declining clears it;
    // the revive is earned while `userRewarded` holds.
    void takeRevive() override;
    void declineRevive() override;
    bool reviveEarned() const override { return userRewarded; }
    void clearReviveEarned() override { userRewarded = false; }

    // The SDK's events, delivered on the main thread.
    void HandleRewardBasedVideoLoaded(ef::RewardBasedVideoAd& sender, const ef::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(ef::RewardBasedVideoAd& sender,
                                            const ef::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(ef::RewardBasedVideoAd& sender, const ef::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(ef::RewardBasedVideoAd& sender, const ef::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(ef::RewardBasedVideoAd& sender, const ef::Reward& args);
    void HandleRewardBasedVideoClosed(ef::RewardBasedVideoAd& sender, const ef::AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(ef::RewardBasedVideoAd& sender, const ef::AdEventArgs& args);

    // A long Android toast; elsewhere the game's own toast of the same length.
    void makeToast(std::string msg);

    // Loads asked of the SDK whose loaded or failed event has not come back yet.
    int loadsInFlight() const { return loadsInFlight_; }
    // Seconds until a failed load is asked again; < 0 when none is due.
    double secondsToRetry() const;

  private:
    void showToastOnUiThread(std::string text);
    // The UI-thread task: each toast carries its own activity and text.
    static void showToast(ef::AndroidBridge& bridge, ef::AndroidBridge::Object activity,
                          const std::string& text);

    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kLongestRetrySeconds = 60;
    int loadsInFlight_ = 0;
    double retryDelay_ = 0;  // the wait before the last retry; 0 after a load succeeded
    double retryAt_ = -1;    // unscaled time of the next retry; < 0: none due
};
