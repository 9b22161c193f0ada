/*
 * Feeds finger events into the mobile controls and checks what reaches the view, the gun and the
 * HUD. The input controller sits on the player beside the look and the gun handler: a drag with
 * one finger becomes a look direction, and the fire and zoom buttons go to the gun. The panning
 * flag says whether a drag may turn the view; a second finger or a grabbed zoom knob takes it away
 * until the fingers are up. Events are fed one frame at a time, because the controls compare
 * frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ShootingKit.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PointerColliderSystem.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "shooting/CharacterMotor.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "shooting/GunHanddle.hpp"
#include "shooting/KnobMoving.hpp"
#include "shooting/TouchScreenVal.hpp"

using ef::Input;
using ef::Vector2;

namespace {

// The offset is added after anchoring. Middle gives x = 640 - 50 + 10 = 600 and y = 360 - 25 + 20
// = 355; the right edge gives 1280 - 101 + 10 = 1189 and the bottom 720 - 51 + 20 = 689.
TEST(TouchScreenValTest, EveryAnchorPlacesTheArea) {
    ef::Screen::setSize(1280, 720);
    struct Case {
        TouchPosition anchor;
        ef::Rect expected;
    };
    // A 101 x 51 area offset by (10, 20): halves of the size are whole numbers (50, 25).
    const Case cases[] = {
        {TouchPosition::Top, {600, 20, 101, 51}},           {TouchPosition::Middle, {600, 355, 101, 51}},
        {TouchPosition::Bottom, {600, 689, 101, 51}},       {TouchPosition::TopLeft, {10, 20, 101, 51}},
        {TouchPosition::TopRight, {1189, 20, 101, 51}},     {TouchPosition::MiddleLeft, {10, 355, 101, 51}},
        {TouchPosition::MiddleRight, {1189, 355, 101, 51}}, {TouchPosition::BottomLeft, {10, 689, 101, 51}},
        {TouchPosition::BottomRight, {1189, 689, 101, 51}},
    };
    for (const Case& c : cases) {
        TouchScreenVal area({10, 20, 101, 51}, c.anchor);
        EXPECT_EQ(area.AreaTouch, c.expected) << static_cast<int>(c.anchor);
        EXPECT_EQ(area.buttonPositionInitial, c.expected.center());
    }
}

class TouchControlsTest : public ShootingFixture {
  protected:
    void SetUp() override {
        engine.system<ef::PointerColliderSystem>();
        matchController();
        ef::SceneObject& player = scene().createObject("Player");
        player.addComponent<CharacterMotor>();
        look = &player.addComponent<FPSController>();
        handler = &player.addComponent<GunHanddle>();
        input = &player.addComponent<FPSInputControllerMobile>();
        ef::SceneObject& camObject = scene().createObject("Cam", &player);
        camObject.tag = "MainCamera";
        camera = &camObject.addComponent<ef::Camera>();
        handler->FPScamera = camera;
        ef::SceneObject& rifle = scene().createObject("Rifle", &camObject);
        auto& clips = rifle.addComponent<ef::ClipPlayer>();
        for (const char* name : {"Idle", "Shoot", "Bolt", "Reload"})
            clips.addClip(ef::AnimationClip::make(name, 0.3f));
        gun = &rifle.addComponent<Gun>();
        gun->ZoomFOVLists = std::vector<float>(20, 10.0f);  // more steps than notches: none is lost at an end
        frame = &scene().createObject("ZoomFrame");
        // Hidden at first, so a later active state can come only from the zoom button.
        frame->setActive(false);
        input->zoomUIBackImage = frame;
        ef::Text& text = scene().createObject("shootText").addComponent<ef::Text>();
        text.object().setActive(false);
        // Relies on matchController() above having set the HUD instance.
        GameUI::instance->shootText = text.object();
        stepSeconds(0.3f);
    }

    // Feeds the events first and then steps, so exactly one frame sees them as new.
    void frameWith(const std::function<void()>& feed) {
        feed();
        stepFrames(1);
    }

    FPSController* look = nullptr;
    GunHanddle* handler = nullptr;
    FPSInputControllerMobile* input = nullptr;
    ef::Camera* camera = nullptr;
    Gun* gun = nullptr;
    ef::SceneObject* frame = nullptr;
};

TEST_F(TouchControlsTest, DragAnywhereTurnsTheView) {
    EXPECT_EQ(input->touchAim.AreaTouch, (ef::Rect{0, 0, 1280, 720}));
    EXPECT_EQ(FPSInputControllerMobile::instance, input);
    frameWith([] { Input::fingerDown(0, {5, 5}); });  // a corner: the area is the whole screen
    EXPECT_EQ(look->mouseDirection, Vector2(0));
    frameWith([] { Input::fingerMove(0, {45, 25}); });  // right and up
    // The finger went from (5, 5) to (45, 25), so 40 across and 20 up; each pixel counts 0.05,
    // which gives 2 and 1.
    EXPECT_NEAR(look->mouseDirection.x, 40 * 0.05f, 1e-5f);
    EXPECT_NEAR(look->mouseDirection.y, 20 * 0.05f, 1e-5f);
    frameWith([] {});  // the finger rests: the smoothed drag halves
    EXPECT_NEAR(look->mouseDirection.x, 20 * 0.05f, 1e-5f);
    frameWith([] { Input::fingerUp(0, {45, 25}); });
}

// The view stops turning at the second finger, and stays still until every finger is up.
TEST_F(TouchControlsTest, SecondFingerStopsTheLookUntilAllAreUp) {
    frameWith([] { Input::fingerDown(0, {600, 300}); });
    frameWith([] { Input::fingerMove(0, {620, 300}); });
    ASSERT_NE(look->mouseDirection, Vector2(0));
    frameWith([] { Input::fingerDown(1, {1000, 100}); });
    EXPECT_FALSE(input->panning);
    frameWith([] { Input::fingerMove(0, {700, 300}); });
    EXPECT_EQ(look->mouseDirection, Vector2(0));
    // Read after the drag has stopped, so the twenty frames below would show any turn still
    // running on.
    const float x = look->rotationXtemp;
    stepFrames(20);
    EXPECT_FLOAT_EQ(look->rotationXtemp, x);
    frameWith([] { Input::fingerUp(1, {1000, 100}); });
    frameWith([] { Input::fingerMove(0, {760, 300}); });
    EXPECT_FALSE(input->panning);  // one finger is still down
    EXPECT_EQ(look->mouseDirection, Vector2(0));
    frameWith([] { Input::fingerUp(0, {760, 300}); });
    // Panning comes back on the frame after the last finger has left, so one frame without events
    // is needed.
    frameWith([] {});
    EXPECT_TRUE(input->panning);
}

// A drag caught by the attack movie, a pause or the end of the match must not keep turning the view.
TEST_F(TouchControlsTest, TheViewStandsStillWhileTheMovieOrPauseOrGameOverHoldsTheLook) {
    // Each entry switches one hold on or off, so the same drag can be run against all three.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> holds = {
        {"movie", [](bool on) { GameManager::instance->dragonMovie = on; }},
        {"pause", [](bool on) { GameManager::instance->gamePaused = on; }},
        {"over", [](bool on) { GameUI::instance->gameOver = on; }},
    };
    for (const auto& [name, hold] : holds) {
        frameWith([] { Input::fingerDown(0, {600, 300}); });
        frameWith([] { Input::fingerMove(0, {660, 340}); });
        // The view has to be turning at this point, or the zero checked after the hold would prove
        // nothing.
        ASSERT_NE(look->mouseDirection, Vector2(0)) << name;
        hold(true);
        frameWith([] {});
        EXPECT_EQ(look->mouseDirection, Vector2(0)) << name;
        const float x = look->rotationXtemp, y = look->rotationYtemp;
        // The finger is still down here, and neither goal may creep during these frames.
        stepFrames(30);
        EXPECT_FLOAT_EQ(look->rotationXtemp, x) << name;
        EXPECT_FLOAT_EQ(look->rotationYtemp, y) << name;
        hold(false);
        // Lifting the finger and stepping an idle frame gives the next hold a fresh drag to start
        // from.
        frameWith([] { Input::fingerUp(0, {660, 340}); });
        frameWith([] {});
    }
}

// The refused press leaves the cartridge in the chamber and the gun Ready, and shows the text
// instead. With one life the same button fires, and the chamber is empty at once.
TEST_F(TouchControlsTest, FireWithoutLivesShowsNoBulletsInRed) {
    GameUI::instance->totalLifes = 0;
    input->fireButtonClicked();
    EXPECT_EQ(gun->AmmoIn, 1);
    EXPECT_EQ(gun->gunState, Gun::Ready);
    ef::SceneObject& shootText = *GameUI::instance->shootText;
    EXPECT_TRUE(shootText.activeSelf());
    auto* text = shootText.getComponent<ef::Text>();
    EXPECT_EQ(text->text, "No Bullets");
    EXPECT_EQ(text->color, (ef::Color{1, 0, 0, 1}));
    GameUI::instance->totalLifes = 1;
    input->fireButtonClicked();
    EXPECT_EQ(gun->AmmoIn, 0);
}

// Three presses: the first raises the scope, the second lowers it although the match is over, and
// the third is refused, so the frame stays hidden.
TEST_F(TouchControlsTest, ZoomButtonRaisesOnlyDuringTheMatchButAlwaysLowers) {
    input->zoomButtonClicked();
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_TRUE(gun->Zooming);
    EXPECT_TRUE(input->zooming);
    GameUI::instance->gameOver = true;
    input->zoomButtonClicked();
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_FALSE(gun->Zooming);
    input->zoomButtonClicked();
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_FALSE(input->zooming);
}

TEST_F(TouchControlsTest, KnobGivesSevenNotchesDownAndSevenBackUp) {
    ef::SceneObject& knobObject = scene().createObject("ZoomKnob", &camera->object());
    // Straight ahead of the camera, so the knob lies under the finger at the screen centre. It is
    // a child of the camera and keeps that place if the view turns.
    knobObject.transform().localPosition = {0, 0, 2};
    knobObject.transform().setLocalEulerAngles({0, 0, 350});
    knobObject.addComponent<ef::BoxCollider>().size = {0.5f, 0.5f, 0.1f};
    auto& knob = knobObject.addComponent<KnobMoving>();
    knob.keys = {1, 2, 3, 4, 5, 6, 7};
    stepFrames(1);

    float y = 360;
    frameWith([&] { Input::fingerDown(0, {640, y}); });  // the knob sits at the screen centre
    EXPECT_TRUE(knob.moveKnob);
    EXPECT_FALSE(input->panning);
    // The feed itself changes y, by 3 pixels a frame: 90 frames take it from 360 down to 90, and
    // the loop further down brings it back to 360.
    for (int i = 0; i < 90; ++i) frameWith([&] { Input::fingerMove(0, {640, y -= 3}); });
    EXPECT_EQ(gun->IndexZoom, 7);
    EXPECT_EQ(knob.prevKey, 7);
    // The knob began at 350, so it has turned by more than 69 degrees over the seven notches.
    EXPECT_LT(knobObject.transform().localEulerAngles().z, 281);
    EXPECT_FALSE(input->panning);
    EXPECT_EQ(look->mouseDirection, Vector2(0));  // the drag turned the knob, not the view
    for (int i = 0; i < 90; ++i) frameWith([&] { Input::fingerMove(0, {640, y += 3}); });
    // Each notch up took back one zoom step, so the gun ends where it began.
    EXPECT_EQ(gun->IndexZoom, 0);
    EXPECT_EQ(knob.prevKey, 0);
    EXPECT_GE(knobObject.transform().localEulerAngles().z, 350);
    frameWith([&] { Input::fingerUp(0, {640, y}); });
    EXPECT_FALSE(knob.moveKnob);
    // As with two fingers, panning returns one frame after the release.
    frameWith([] {});
    EXPECT_TRUE(input->panning);
}

}  // namespace
