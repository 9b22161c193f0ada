#include <SDL.h>
#include <gtest/gtest.h>

#include "app/PadMapper.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"

namespace {

// A controller made by SDL itself (a virtual game controller): plugged in, pressed and pulled
// out while the mapper listens, as a player would with a real one.
class PadMapperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ef::Input::reset();
        mapper = std::make_unique<PadMapper>();
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << "no controller support";
    }
    void TearDown() override {
        mapper.reset();
        ef::Input::reset();
    }
    int plugIn() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        return SDL_JoystickAttachVirtualEx(&d);
    }
    // Pumps SDL's events through the mapper, then latches a frame.
    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) mapper->handle(e);
        ef::Input::beginFrame();
    }
    std::unique_ptr<PadMapper> mapper;
};

TEST_F(PadMapperTest, APluggedInControllersButtonsAndSticksReachThePadAndPullingItOutDisconnects) {
    const int index = plugIn();
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();
    ASSERT_TRUE(ef::GamePad::connected());
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickUpdate();
    frame();
    EXPECT_TRUE(ef::GamePad::getButtonDown(ef::PadButton::A));
    EXPECT_NEAR(ef::GamePad::axis(ef::PadAxis::RightX), 0.5f, 0.01f);
    EXPECT_TRUE(ef::GamePad::triggerPulled(ef::PadAxis::TriggerRight));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);  // the back key
    SDL_JoystickUpdate();
    frame();
    EXPECT_TRUE(ef::Input::getKeyDown(ef::Key::Escape));
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    frame();
    EXPECT_TRUE(ef::GamePad::disconnectedThisFrame());
    EXPECT_FALSE(ef::GamePad::connected());
    EXPECT_FALSE(ef::GamePad::getButton(ef::PadButton::A));
    EXPECT_FLOAT_EQ(ef::GamePad::axis(ef::PadAxis::RightX), 0.0f);
    // Plugged in again during the same run, it works again.
    const int again = plugIn();
    ASSERT_GE(again, 0);
    frame();
    EXPECT_TRUE(ef::GamePad::connected());
    SDL_JoystickDetachVirtual(again);
    frame();
}

}  // namespace
