#pragma once
#include <cstdint>
#include <string>

#include "platform/outside/OutsideEvent.hpp"

namespace ef {

// A request for an ad: default targeting, no extras.
struct AdRequest {};
struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string message;
};
// What the viewer earned; the game reads neither field.
struct Reward {
    std::string type;
    double amount = 0;
};

// The advertising SDK's shared rewarded-video object (desktop stand-in). Every event is queued
// and delivered on the main thread by dispatchPending(), which the engine calls once a frame
// (RewardedVideoPump). A load takes its time on the engine's real (unscaled) clock, so a
// headless run's fixed frame clock decides its outcome, not the machine's speed.
//
// A shown video plays full screen for its length of real time (not game time); watched to the
// end it raises rewarded, then closed. close() (the player's close control) ends it early with
// closed only. A RewardedVideoScreen in the scene draws it; without one it plays unseen. Like
// the device's video player, a playing video covers the game: the application loses focus
// and is paused until the video closes.
class RewardBasedVideoAd {
  public:
    // One object for the whole process; the same object raises every event.
    static RewardBasedVideoAd& instance();

    OutsideEvent<RewardBasedVideoAd, AdEventArgs> onAdLoaded;
    OutsideEvent<RewardBasedVideoAd, AdFailedToLoadEventArgs> onAdFailedToLoad;
    OutsideEvent<RewardBasedVideoAd, AdEventArgs> onAdOpening;
    OutsideEvent<RewardBasedVideoAd, AdEventArgs> onAdStarted;
    OutsideEvent<RewardBasedVideoAd, Reward> onAdRewarded;
    OutsideEvent<RewardBasedVideoAd, AdEventArgs> onAdClosed;
    OutsideEvent<RewardBasedVideoAd, AdEventArgs> onAdLeavingApplication;

    // Asynchronous: every call ends in exactly one loaded or failed-to-load event.
    void loadAd(const AdRequest& request, const std::string& adUnitId);
    // True while a loaded video is ready to show. Main thread.
    bool isLoaded() const;
    // Plays the loaded video; does nothing (and logs) without one or while one plays.
    void show();

    // The player's close control: ends the video; before its end, without a reward.
    void close();
    bool isShowing() const;
    float secondsLeft() const;
    float videoSeconds() const;

    struct Behaviour {
        float loadSeconds = 2.0f;       // engine real time a load takes
        float videoSeconds = 15.0f;     // length of a video; 0: it completes at once when shown
        bool autoCompleteLoads = true;  // false: loads wait for completePendingLoads() (tests)
        std::string failLoadsWith;      // not empty: every load fails with this message
        bool coversApplication = true;  // the video pauses the application while it plays
    };
    void setBehaviour(const Behaviour& behaviour);
    Behaviour behaviour() const;

    // Main thread: delivers the queued events and advances a playing video by `realDt`.
    void dispatchPending(float realDt);
    // Ends the loads waiting on a test (autoCompleteLoads false), in request order.
    void completePendingLoads(bool success, const std::string& failureMessage = "No fill");

    int loadRequestCount() const;
    int showCount() const;
    int pendingLoadCount() const;  // loads whose event has not been delivered yet
    const std::string& lastAdUnitId() const;

    // Back to a fresh process: no video, no subscribers, default behaviour (tests).
    void reset();

    RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
    RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

  private:
    RewardBasedVideoAd();
    ~RewardBasedVideoAd();
    struct State;
    State* state_;
};

}  // namespace ef
