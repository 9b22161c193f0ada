#pragma once
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "shooting/TouchScreenVal.hpp"

namespace ef {
class Camera;
class SceneObject;
}  // namespace ef
class FPSController;
class GameUI;
class GunHanddle;

// Turns touches into aiming (a drag anywhere turns the view) and serves the fire and zoom
// buttons and the zoom knob; on the desktop also Space, the wheel, the right button and the
// arrow keys or WASD.
class FPSInputControllerMobile : public ef::ComponentOf<FPSInputControllerMobile> {
  public:
    static FPSInputControllerMobile* instance;

    ef::Ref<GunHanddle> gunHanddle;
    ef::Ref<FPSController> FPSmotor;
    TouchScreenVal touchAim;
    float TouchSensMult = 0.05f;
    float KeyTurnDegreesPerSecond = 45;  // keyboard aim, before the scope's slower sensitivity
    bool zooming = false;
    bool panning = true;
    ef::Ref<GameUI> gUI;
    ef::Ref<ef::Camera> foreGroundCamera;
    ef::Ref<ef::SceneObject> zoomUIBackImage;

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

    void fireButtonClicked();
    void zoomButtonClicked();
    void lenceZooming(int val);

  private:
    ef::Vector2 keyboardAim() const;
    void desktopControls();
    bool scopeUp() const;
    void syncScope();
};
