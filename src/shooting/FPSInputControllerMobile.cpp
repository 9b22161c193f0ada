#include "shooting/FPSInputControllerMobile.hpp"

#include "match/GameManager.hpp"
#include "match/GameOptions.hpp"
#include "match/GameUI.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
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
    // A second finger (on the fire button, say) stops the look at once, until every finger is up.
    const int touches = ef::Input::touchCount();
    if (touches > 1) panning = false;
    if (touches == 0) panning = true;
    if (matchPaused()) panning = false;
    if (!lookHeld && FPSmotor && panning) {
        ef::Vector2 look(0);
        if (panning) {
            const ef::Vector2 d = touchAim.OnDragDirection(true);
            look = ef::Vector2(d.x, -d.y) * TouchSensMult;
        }
        // Keys and the right stick add to the drag; the player's sensitivity (the scoped one while
        // zoomed) and inverted look apply to all of them alike.
        const ef::Vector2 stick{ef::GamePad::axis(ef::PadAxis::RightX),
                                ef::GamePad::axis(ef::PadAxis::RightY)};
        look += keyboardAim() + PadLook::lookDelta(stick, ef::Time::unscaledDeltaTime());
        look *= GameOptions::lookScale(zooming);
        look.y *= GameOptions::verticalSign();
        FPSmotor->mouseDirection = look;
    } else if (FPSmotor) {
        // The look controller adds this every frame: a drag caught mid-way (by a second finger,
        // the zoom knob, the movie, a pause) would keep turning the view while it should stand still.
        FPSmotor->mouseDirection = ef::Vector2(0);
    }
    if (!lookHeld) desktopControls();
    syncScope();
}

// Arrow keys or WASD held: the view turns at a steady rate (slower in the scope, as a drag does).
ef::Vector2 FPSInputControllerMobile::keyboardAim() const {
    using ef::Input;
    using ef::Key;
    const float x = static_cast<float>((Input::getKey(Key::Right) || Input::getKey(Key::D)) -
                                       (Input::getKey(Key::Left) || Input::getKey(Key::A)));
    const float y = static_cast<float>((Input::getKey(Key::Up) || Input::getKey(Key::W)) -
                                       (Input::getKey(Key::Down) || Input::getKey(Key::S)));
    if (x == 0 && y == 0) return ef::Vector2(0);
    const float sensitivity = FPSmotor && FPSmotor->sensitivityX > 0 ? FPSmotor->sensitivityX : 15.0f;
    return ef::Vector2(x, y) * (KeyTurnDegreesPerSecond * ef::Time::deltaTime() / sensitivity);
}

// Space, the wheel and the right button go through the same handlers as the on-screen fire
// button, zoom knob and zoom button, so the HUD lock and "No Bullets" behave alike.
void FPSInputControllerMobile::desktopControls() {
    auto press = [](const ef::Ref<ef::SceneObject>& o) {
        if (auto* b = o ? o->getComponent<ef::Button>() : nullptr) b->press();
    };
    if (ef::Input::getKeyDown(ef::Key::Space) && GameUI::instance) press(GameUI::instance->fireButton);
    if (ef::Input::getMouseButtonDown(1) && GameUI::instance) press(GameUI::instance->zoomButton);
    const float wheel = ef::Input::mouseScroll();
    if (wheel > 0) lenceZooming(1);
    if (wheel < 0) lenceZooming(-1);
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
