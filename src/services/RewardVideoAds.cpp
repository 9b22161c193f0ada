#include "services/RewardVideoAds.hpp"

RewardVideoAds* RewardVideoAds::instance = nullptr;

void RewardVideoAds::awake() {
    if (!instance) instance = this;
}

void RewardVideoAds::onDestroy() {
    if (instance == this) instance = nullptr;
}

void RewardVideoAds::ShowRewardedVideo() {}

void RewardVideoAds::RequestRewardedVideo() {}

void RewardVideoAds::makeToast(std::string msg) { toastString = std::move(msg); }
