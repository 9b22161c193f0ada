#include "shooting/FPSInputControllerMobile.hpp"

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Text.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"
#include "shooting/GunHanddle.hpp"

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
    } else if (FPSmotor) {
        // The look controller adds this every frame: a drag caught mid-way (by a second finger,
        // the zoom knob, the movie, a pause) would keep turning the view while it should stand still.
        FPSmotor->mouseDirection = ef::Vector2(0);
    }
    // A second finger (on the fire button, say) freezes the look until every finger is up.
    const int touches = ef::Input::touchCount();
    if (touches > 1) panning = false;
    if (touches == 0) panning = true;
    if (matchPaused()) panning = false;
    syncScope();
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

bool FPSInputControllerMobile::scopeUp() const {
    if (const Gun* gun = firstGun(gunHanddle)) return gun->Zooming;
    return zoomUIBackImage && zoomUIBackImage->activeSelf();
}

// The rifle's scope state leads: a shot or a reload lowers it, and the frame and this
// controller's flag follow in the same frame, so one ZOOM press always raises it again.
void FPSInputControllerMobile::syncScope() {
    const bool up = scopeUp() && !matchOver();  // the game-over screen shows no frame
    zooming = up;
    if (zoomUIBackImage && zoomUIBackImage->activeSelf() != up) zoomUIBackImage->setActive(up);
}

void FPSInputControllerMobile::zoomButtonClicked() {
    Gun* gun = firstGun(gunHanddle);
    const bool raise = !scopeUp() && !matchOver();
    if (gun) gun->Zooming = raise;
    if (zoomUIBackImage) zoomUIBackImage->setActive(raise);
    syncScope();
}

void FPSInputControllerMobile::lenceZooming(int val) {
    if (gunHanddle) gunHanddle->ZoomAdjust(val);
}
