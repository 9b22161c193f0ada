/*
 * Feeds one SDL game controller at a time into the static ef::GamePad state. The constructor
 * starts SDL's controller subsystem, whose events then reach handle(). A device event makes
 * openFirst() choose a pad, while button and axis events are matched against instance_ and
 * translated by mapButton() or mapAxis(). pad_ and instance_ change together: with no pad open
 * they are null and -1.
 */
#include "app/PadMapper.hpp"

#include <SDL.h>

#include "platform/core/Log.hpp"
#include "platform/input/GamePad.hpp"

namespace {
bool mapButton(Uint8 b, ef::PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = ef::PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = ef::PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = ef::PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = ef::PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = ef::PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = ef::PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = ef::PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = ef::PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = ef::PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = ef::PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = ef::PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = ef::PadButton::DpadRight;
            return true;
        // Buttons without a case, such as the guide button and the stick clicks, leave `out`
        // unwritten, so callers must check the result before reading it.
        default:
            return false;
    }
}

bool mapAxis(Uint8 a, ef::PadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = ef::PadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = ef::PadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = ef::PadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = ef::PadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = ef::PadAxis::TriggerLeft;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = ef::PadAxis::TriggerRight;
            return true;
        default:
            return false;
    }
}
}  // namespace

PadMapper::PadMapper() {
    // started_ records success because SDL counts subsystem starts: the destructor may only undo a
    // start that worked.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) ef::Log::write(std::string("Controllers: not available: ") + SDL_GetError());
    // Controllers plugged in before the start arrive as "added" events too.
}

PadMapper::~PadMapper() {
    // The pad has to be closed while the subsystem that owns it is still running.
    if (pad_) SDL_GameControllerClose(pad_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void PadMapper::openFirst() {
    // `i` is a device index, which shifts as devices come and go; the instance id stored below
    // stays with the device while it is connected. The `!pad_` test ends the scan at the first
    // successful open, and a failed open moves on to the next index.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        pad_ = SDL_GameControllerOpen(i);
        if (!pad_) continue;
        instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
        const char* name = SDL_GameControllerName(pad_);
        ef::Log::write(std::string("Controller connected: ") + (name ? name : "unnamed"));
    }
    // Also reached when the scan opened nothing, which reports the pad as disconnected.
    ef::GamePad::setConnected(pad_ != nullptr);
}

bool PadMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // An added event carries a device index, not an instance id, so the list is scanned
            // afresh. With a pad already open the newcomer is left alone.
            if (!pad_) openFirst();
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // With instances 0 and 1 plugged in and 0 open, removing 1 changes nothing; removing 0
            // closes it and openFirst() takes 1.
            if (pad_ && e.cdevice.which == instance_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                instance_ = -1;
                ef::GamePad::setConnected(false);
                openFirst();
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            ef::PadButton b;
            // Input from other controllers or unmapped buttons still counts as handled, so
            // PlayerApp::run() does not pass it on to the InputMapper.
            if (e.cbutton.which != instance_ || !mapButton(e.cbutton.button, b)) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                ef::GamePad::buttonDown(b);
            } else {
                ef::GamePad::buttonUp(b);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            ef::PadAxis a;
            if (e.caxis.which != instance_ || !mapAxis(e.caxis.axis, a)) return true;
            // SDL gives -32768..32767; triggers 0..32767.
            ef::GamePad::setAxis(a, static_cast<float>(e.caxis.value) / 32767.0f);
            return true;
        }
        // False lets run() offer the event to the InputMapper.
        default:
            return false;
    }
}
