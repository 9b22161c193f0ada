/*
 * Polls the rewarded-video object at each update and copies its state to the panel, countdown and
 * bar, each of which may be unset.
 */
#include "platform/outside/RewardedVideoScreen.hpp"

#include <cmath>
#include <string>

#include "platform/outside/RewardBasedVideoAd.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace ef {

std::string RewardedVideoScreen::countdownLabel(float secondsLeft) {
    // Rounds up, so 11.2 reads as 12 and 0 shows only when nothing is left.
    const int whole = static_cast<int>(std::ceil(std::max(0.0f, secondsLeft)));
    return "Reward in " + std::to_string(whole) + " s";
}

void RewardedVideoScreen::update() {
    const RewardBasedVideoAd& ad = RewardBasedVideoAd::instance();
    const bool playing = ad.isShowing();
    if (panel && panel->activeSelf() != playing) panel->setActive(playing);
    if (!playing) return;
    if (countdownText) countdownText->text = countdownLabel(ad.secondsLeft());
    // Avoids dividing by zero; with 3 of 15 seconds left the bar stands at 0.8.
    if (progressBar && ad.videoSeconds() > 0)
        progressBar->fillAmount = 1 - ad.secondsLeft() / ad.videoSeconds();
}

}  // namespace ef
