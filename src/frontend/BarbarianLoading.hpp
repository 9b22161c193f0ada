#pragma once
#include <string>

#include "frontend/PathFollower.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/routine/Routine.hpp"

namespace ef {
class ClipPlayer;
class Animator;
class AnimationClip;
class AudioSource;
}  // namespace ef

// A hero of the story: walks his path; a walking hero then turns the story's cameras, the main
// hero waits at his spot, calls out, and dies in the golden dragon's breath. Two seconds after
// his death the village burns and the loading panel is shown.
class BarbarianLoading : public ef::ComponentOf<BarbarianLoading, PathFollower> {
  public:
    ef::Ref<ef::ClipPlayer> heroAnimation;
    ef::Ref<ef::SceneObject> actionCamera;
    ef::Ref<ef::Animator> actionCameraAnimator;
    ef::Ref<ef::Animator> canvasAnimator;
    std::shared_ptr<const ef::AnimationClip> heroAttackClip;
    std::shared_ptr<const ef::AnimationClip> heroDeadClip;
    ef::Ref<ef::SceneObject> goldenDragon;
    bool isDead = false;
    ef::Ref<ef::SceneObject> loadingCamera;
    ef::Ref<ef::SceneObject> loadingPanel;
    ef::AudioClipPtr heyClip;
    ef::AudioClipPtr deadClip;
    ef::Ref<ef::AudioSource> heroAS;

    static constexpr float kCrossFade = 0.3f;

    void awake() override;
    void update() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;

    void playClip1();
    void hero(const std::string& clp);
    void heroDying();
    void makeHeySound();
    void makeDeadSound();

  protected:
    void endOfPath() override;

  private:
    ef::Routine playeHeroAnimation(std::shared_ptr<const ef::AnimationClip> clp);
    ef::Routine afterDead();
};
