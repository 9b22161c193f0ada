#pragma once
#include <memory>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Animator;
class Image;
class SceneObject;
struct Material;
}  // namespace ef
class AS_ActionCamera;

// The match controller of the game scene: pause and resume (buttons, back key, leaving the
// application), restart and home, the HUD lock while a shot flies, the blood flash, the attack
// camera's clip, the revive request, and the power gun at every match start.
class GameManager : public ef::ComponentOf<GameManager> {
  public:
    static GameManager* instance;

    ef::Ref<AS_ActionCamera> actionCamera;
    float sliderCurrentValue = 0;
    bool gamePaused = false;
    ef::Ref<ef::SceneObject> pausePanel;
    ef::Ref<ef::SceneObject> gameOverPanel;
    bool bulletMoving = false;
    ef::Ref<ef::SceneObject> pauseButton;
    ef::Ref<ef::SceneObject> zoomButton;
    ef::Ref<ef::SceneObject> dangerIcon;
    ef::Ref<ef::Image> playerHealth;
    ef::Ref<ef::SceneObject> attackCamera;
    ef::Ref<ef::SceneObject> dragonBlood;
    bool dragonMovie = false;
    ef::Ref<ef::SceneObject> gunBox;
    std::shared_ptr<ef::Material> gunMaterial;
    ef::Ref<ef::SceneObject> lifesImages;
    ef::Ref<ef::SceneObject> RateUspanel;
    ef::Ref<ef::SceneObject> RevivePanel;
    ef::Ref<ef::SceneObject> RewardedLifePanel;

    void start() override;
    void update() override;
    void onApplicationPause(bool status) override;
    void onDestroy() override;

    void bulletMovement();
    void bulletStop();
    void pauseButtonClicked();
    void resumeButtonĆlicked();
    void restartButtonClicked();
    void homeButtonClicked();
    void showDragonBlood();
    // Private in the game's design; public so the hit outcome can start it on this component.
    ef::Routine playDragonBloodAnimation();
    void playAttackClip1();
    void gameRevive();

  private:
    void setHudButtonsEnabled(bool on);
    ef::Ref<ef::Animator> attackCameraAnimator;
};
