#pragma once
#include <string>

#include "platform/outside/RewardBasedVideoAd.hpp"

namespace ef {

// The advertising network's SDK, as the game reaches it. This desktop stand-in records what
// the game asked for; its rewarded video is the shared RewardBasedVideoAd.
// Main thread only.
class AdvertisingSdk {
  public:
    // Starts the SDK for the application identifier `appId`. Calls after the first are counted
    // and logged but change nothing.
    static void initialize(const std::string& appId);
    static bool initialized();
    static const std::string& appId();
    static int initializeCount();

    // The application-muted setting: the SDK's own sounds (video audio) follow the game's switch.
    static void setMuted(bool muted);
    static bool muted();
    static int setMutedCount();

    // The SDK's shared rewarded-video object.
    static RewardBasedVideoAd& rewardBasedVideo() { return RewardBasedVideoAd::instance(); }

    // Back to a run that has not initialised the SDK, its rewarded video included (tests).
    static void reset();
};

}  // namespace ef
