#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class SceneObject;
class Text;
class Image;

// Draws the rewarded-video SDK's full-screen "video": shows `panel` while a video plays, with
// the seconds left until the reward and a bar that fills as it plays. Put it on an object that
// stays active; the panel's close control calls RewardBasedVideoAd::close().
class RewardedVideoScreen : public ComponentOf<RewardedVideoScreen> {
  public:
    Ref<SceneObject> panel;
    Ref<Text> countdownText;
    Ref<Image> progressBar;  // a Filled image

    void update() override;

    // "Reward in 12 s"; what the countdown reads with `secondsLeft` to go.
    static std::string countdownLabel(float secondsLeft);
};

}  // namespace ef
