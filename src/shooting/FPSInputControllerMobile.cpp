#include "shooting/FPSInputControllerMobile.hpp"

#include "match/GameManager.hpp"
#include "match/GameOptions.hpp"
#include "match/GameUI.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Text.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"
#include "shooting/GunHanddle.hpp"
#include "shooting/PadLook.hpp"

FPSInputControllerMobile* FPSInputControllerMobile::instance = nullptr;

namespace {
bool matchPaused() { return GameManager::instance && GameManager::instance->gamePaused; }
bool matchOver() { return GameUI::instance && GameUI::instance->gameOver; }
bool moviePlaying() { return GameManager::instance && GameManager::instance->dragonMovie; }
Gun* firstGun(const ef::Ref<GunHanddle>& handler) {
    if (!handler || handler->Guns.empty()) return nullptr;
    return handler->Guns.front().get();
}
}  // namespace

void FPSInputControllerMobile::awake() {
    gunHanddle = object().getComponent<GunHanddle>();
    FPSmotor = object().getComponent<FPSController>();
}

void FPSInputControllerMobile::start() {
    instance = this;
    gUI = GameUI::instance;
    // With the Middle anchor and no offset the drag area is the whole screen.
    touchAim.ButtonArea.width = static_cast<float>(ef::Screen::width());
    touchAim.ButtonArea.height = static_cast<float>(ef::Screen::height());
    touchAim.Initial();
}

void FPSInputControllerMobile::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FPSInputControllerMobile::update() {
    const bool lookHeld = matchPaused() || matchOver() || moviePlaying();
    if (panning && !lookHeld && FPSmotor) {
        const ef::Vector2 d = touchAim.OnDragDirection(true);
        FPSmotor->mouseDirection = ef::Vector2(d.x, -d.y) * TouchSensMult;
    }
    if (!lookHeld && FPSmotor) {
        // The right stick adds to the drag; the player's sensitivity (the scoped one while
        // zoomed) and inverted look apply to both alike.
        const ef::Vector2 stick{ef::GamePad::axis(ef::PadAxis::RightX),
                                ef::GamePad::axis(ef::PadAxis::RightY)};
        ef::Vector2 look = (panning ? FPSmotor->mouseDirection : ef::Vector2(0)) +
                           PadLook::lookDelta(stick, ef::Time::unscaledDeltaTime());
        look *= GameOptions::lookScale(zooming);
        look.y *= GameOptions::verticalSign();
        if (panning || look != ef::Vector2(0)) FPSmotor->mouseDirection = look;
    } else if (lookHeld && FPSmotor) {
        // The look controller adds this every frame: a drag caught mid-way would keep turning
        // the view (down into the ground during the attack movie) while the aim should stand still.
        FPSmotor->mouseDirection = ef::Vector2(0);
    }
    // A second finger (on the fire button, say) freezes the look until every finger is up.
    const int touches = ef::Input::touchCount();
    if (touches > 1) panning = false;
    if (touches == 0) panning = true;
    if (matchPaused()) panning = false;
}

void FPSInputControllerMobile::onGUI() {
    if (!matchOver() && !matchPaused()) touchAim.Draw();
    // The foreground camera draws over the world except during the attack movie.
    if (foreGroundCamera) foreGroundCamera->setEnabled(!moviePlaying());
}

void FPSInputControllerMobile::fireButtonClicked() {
    GameUI* ui = GameUI::instance;
    if (!ui) return;
    if (ui->totalLifes > 0) {
        if (gunHanddle) gunHanddle->Shoot();
        return;
    }
    if (!ui->shootText) return;
    ui->shootText->setActive(true);
    if (auto* text = ui->shootText->getComponentInChildren<ef::Text>(true)) {
        text->text = "No Bullets";
        text->color = ef::Color{1, 0, 0, 1};
    }
}

void FPSInputControllerMobile::zoomButtonClicked() {
    Gun* gun = firstGun(gunHanddle);
    if (zoomUIBackImage && zoomUIBackImage->activeSelf()) {
        zoomUIBackImage->setActive(false);
        zooming = false;
        if (gun) gun->Zooming = false;
        return;
    }
    if (matchOver()) return;
    if (zoomUIBackImage) zoomUIBackImage->setActive(true);
    zooming = true;
    if (gun) gun->Zooming = true;
}

void FPSInputControllerMobile::lenceZooming(int val) {
    if (gunHanddle) gunHanddle->ZoomAdjust(val);
}
