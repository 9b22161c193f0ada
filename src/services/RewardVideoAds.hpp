#pragma once
#include <string>

#include "platform/device/AndroidBridge.hpp"
#include "platform/scene/Component.hpp"

namespace ef {
class RewardBasedVideoAd;
}

// Keeps one rewarded video loaded and plays it when the player accepts the revive offer.
class RewardVideoAds : public ef::ComponentOf<RewardVideoAds> {
public:
    std::string toastString;
    ef::AndroidBridge::Object currentActivity;
    static RewardVideoAds* instance;
    ef::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool userRewarded = false;
    bool SurePressed = false;

    void awake() override;
    void onDestroy() override;

    void ShowRewardedVideo();
    void RequestRewardedVideo();
    void makeToast(std::string msg);
};
