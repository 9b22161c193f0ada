/*
 * Exercises sliders, toggles, focus movement and gamepad input on a simulated screen. Sliders and
 * toggles are added to objects that already carry a button, so fingers, pad and keyboard all reach
 * them through that button. Most tests feed input and step frames, then read the control's value,
 * its label text, the recorded callbacks or the name of the focused button. The last test advances
 * Input by hand instead, to look at pad edges one frame at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UiFocus.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// Controls on a 1280x720 canvas at one canvas unit a pixel.
class UiControlsTest : public SceneFixture {
  protected:
    // Input is static state, so it is cleared before the test as well as after it; a finger or key
    // left down would otherwise leak into the next one.
    UiControlsTest() {
        Screen::setSize(1280, 720);
        Input::reset();
        emptyScene();
        canvas = &makeCanvas("Canvas", 0);
    }
    ~UiControlsTest() override { Input::reset(); }

    // A higher `order` lies on top: the tests put panels at 10 and a HUD at 5 over the main canvas
    // at 0.
    SceneObject& makeCanvas(const std::string& name, int order) {
        SceneObject& c = scene().createObject(name);
        c.addComponent<Canvas>().sortingOrder = order;
        c.addComponent<RectTransform>().stretch();
        return c;
    }
    // A button centred at `center` (canvas units from the bottom left), 200x60, logging clicks.
    Button& makeButton(const std::string& name, Vector2 center, SceneObject* parent = nullptr) {
        // The anchor is the parent's bottom-left corner and the pivot the middle, so `center` is
        // where a finger hits the button squarely.
        SceneObject& o = scene().createObject(name, parent ? parent : canvas);
        o.addComponent<RectTransform>().place({0, 0}, center, {200, 60});
        o.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        o.addComponent<Image>(Color{0.2f, 0.2f, 0.2f, 1});
        auto& b = o.addComponent<Button>();
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // The slider shares the button's 200-unit width for its range of 0 to 100, so one value is 2
    // pixels and one step of 5 is 10. The number is shown by a separate label object, linked
    // through valueText.
    Slider& makeSlider(Vector2 center) {
        Button& b = makeButton("slider", center);
        Slider& s = b.object().addComponent<Slider>();
        s.minValue = 0;
        s.maxValue = 100;
        s.step = 5;
        SceneObject& label = scene().createObject("sliderValue", canvas);
        label.addComponent<RectTransform>();
        s.valueText = Ref<Text>(label.addComponent<Text>());
        return s;
    }
    // Down and up fall in separate frames, so each call counts as exactly one press.
    void pad(PadButton b) {
        GamePad::buttonDown(b);
        stepFrames(1);
        GamePad::buttonUp(b);
        stepFrames(1);
    }
    // Gives an empty string when nothing has the focus, so a test can compare names without a null
    // check.
    std::string focused() {
        Button* b = engine.system<UiFocus>().focused();
        return b ? b->object().name : "";
    }

    SceneObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UiControlsTest, ASliderFollowsTheFingerSnapsToItsStepAndShowsTheNumber) {
    Slider& s = makeSlider({640, 360});  // 540..740 wide
    std::vector<float> changes;
    s.onValueChanged = [&](float v) { changes.push_back(v); };
    // The finger lands at x = 602, which is 31% of the way along; 31 snaps to the nearest step,
    // 30.
    Input::fingerDown(0, {540 + 200 * 0.31f, 360});
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 30);
    EXPECT_EQ(s.valueText->text, "30");
    Input::fingerMove(0, {900, 360});  // past the end: held at the maximum
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 100);
    Input::fingerUp(0, {900, 360});
    // The first finger is fully let go before another one goes down elsewhere.
    stepFrames(2);
    Input::fingerDown(1, {100, 100});  // a finger elsewhere leaves it alone
    stepFrames(1);
    Input::fingerUp(1, {100, 100});
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 100);
    // Counted in steps, not in units: 100 - 3 * 5 = 85.
    s.stepBy(-3);
    EXPECT_FLOAT_EQ(s.value(), 85);
    // Three entries only: the release and the finger elsewhere changed nothing, so they reported
    // nothing.
    EXPECT_EQ(changes, (std::vector<float>{30, 100, 85}));
    // Still snapped to the step, 12 becoming 10, but the callback stays silent, so the count
    // remains 3.
    s.setValueWithoutNotify(12);
    EXPECT_FLOAT_EQ(s.value(), 10);
    EXPECT_EQ(changes.size(), 3u);
    // Under a panel it takes no press.
    SceneObject& panel = makeCanvas("Panel", 10);
    SceneObject& cover = scene().createObject("cover", &panel);
    cover.addComponent<RectTransform>().stretch();
    cover.addComponent<Image>(Color{0, 0, 0, 0.5f});
    // Without the cover this press would set the value to 80, as (700 - 540) / 200 = 0.8.
    Input::fingerDown(2, {700, 360});
    stepFrames(1);
    Input::fingerUp(2, {700, 360});
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 10);
}

TEST_F(UiControlsTest, ATogglesFlipsOnEveryClickAndSaysSo) {
    Button& b = makeButton("toggle", {640, 360});
    Toggle& t = b.object().addComponent<Toggle>();
    SceneObject& label = scene().createObject("toggleValue", canvas);
    label.addComponent<RectTransform>();
    t.valueText = Ref<Text>(label.addComponent<Text>());
    std::vector<bool> changes;
    t.onValueChanged = [&](bool on) { changes.push_back(on); };
    // The test never touches the toggle itself: clicking the button flips it, from off at the
    // start, and updates the label and the callback together.
    b.click();
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(t.valueText->text, "ON");
    b.click();
    EXPECT_EQ(t.valueText->text, "OFF");
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(UiControlsTest, ThePadMovesTheFocusAcrossThePanelAndAPressesTheFocusedButton) {
    // A 2x2 grid; the lower right is the panel's main button.
    makeButton("topLeft", {400, 500});
    makeButton("topRight", {800, 500});
    makeButton("bottomLeft", {400, 300});
    // Marks where the focus starts; without it the choice would not be tied to this button.
    makeButton("bottomRight", {800, 300}).focusFirst = true;
    pad(PadButton::DpadUp);  // the first press shows where the focus is
    EXPECT_EQ(focused(), "bottomRight");
    EXPECT_TRUE(engine.system<UiFocus>().highlightShown());
    EXPECT_TRUE(clicks.empty());
    struct Step {
        PadButton button;
        const char* expected;
    };
    // Starts from bottomRight. Y grows upwards, so the row at 500 is the top one. The second
    // DpadLeft finds nothing further left and must leave the focus where it is instead of
    // wrapping.
    const Step steps[] = {{PadButton::DpadUp, "topRight"},
                          {PadButton::DpadLeft, "topLeft"},
                          {PadButton::DpadLeft, "topLeft"},
                          {PadButton::DpadDown, "bottomLeft"},
                          {PadButton::DpadRight, "bottomRight"}};
    for (const Step& s : steps) {
        pad(s.button);
        EXPECT_EQ(focused(), s.expected);
    }
    pad(PadButton::A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"bottomRight"}));
    // The keyboard does the same: Tab moves on (wrapping), Return presses.
    Input::keyDown(Key::Tab);
    stepFrames(1);
    Input::keyUp(Key::Tab);
    Input::keyDown(Key::Return);
    stepFrames(1);
    Input::keyUp(Key::Return);
    stepFrames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"bottomRight", "topLeft"}));
}

TEST_F(UiControlsTest, OnlyButtonsATapCouldReachAreInReach) {
    // Spans x 300 to 500, which lies wholly behind the panel's cover.
    makeButton("underneath", {400, 360});
    // Spans x 900 to 1100, clear of the 700-wide cover, so only the canvas's navigable flag keeps
    // it out of the list.
    makeButton("hudFire", {1000, 100}, &makeCanvas("Hud", 5)).object();
    scene().find("Hud")->getComponent<Canvas>()->navigable = false;
    SceneObject& panelCanvas = makeCanvas("Panel", 10);
    SceneObject& cover = scene().createObject("cover", &panelCanvas);
    cover.addComponent<RectTransform>().place({0, 0}, {0, 0}, {700, 720});
    cover.getComponent<RectTransform>()->pivot = {0, 0};
    cover.addComponent<Image>(Color{0, 0, 0, 0.5f});
    makeButton("onPanel", {300, 200}, &panelCanvas);
    // Sits on the top panel with nothing over it; interactable alone rules it out.
    Button& off = makeButton("disabled", {300, 600}, &panelCanvas);
    off.interactable = false;
    std::vector<std::string> names;
    for (Button* b : UiFocus::reachable(engine)) names.push_back(b->object().name);
    EXPECT_EQ(names, (std::vector<std::string>{"onPanel"}));
}

TEST_F(UiControlsTest, LeftAndRightMoveAFocusedSliderAndAPointerHidesTheRing) {
    Slider& s = makeSlider({640, 360});
    s.setValueWithoutNotify(50);
    // The focus moves between buttons, so the flag is set on the slider's button and not on the
    // slider.
    s.object().getComponent<Button>()->focusFirst = true;
    makeButton("below", {640, 200});
    pad(PadButton::DpadRight);  // shows the focus
    // The first press only showed the focus, so these two make the change: 50, 55, 60.
    pad(PadButton::DpadRight);
    pad(PadButton::DpadRight);
    EXPECT_FLOAT_EQ(s.value(), 60);
    Input::keyDown(Key::Left);
    stepFrames(1);
    Input::keyUp(Key::Left);
    stepFrames(1);
    EXPECT_FLOAT_EQ(s.value(), 55);
    EXPECT_TRUE(engine.system<UiFocus>().highlightShown());
    EXPECT_EQ(focused(), "slider");
    // Left and right are taken by the slider, but up and down still move the focus off it.
    pad(PadButton::DpadDown);
    EXPECT_EQ(focused(), "below");
    // Touches no control at all; any pointer press is enough to hide the ring.
    Input::fingerDown(0, {10, 10});
    stepFrames(1);
    Input::fingerUp(0, {10, 10});
    stepFrames(1);
    EXPECT_FALSE(engine.system<UiFocus>().highlightShown());
}

TEST_F(UiControlsTest, PadEdgesLastOneFrameBIsTheBackKeyAndADisconnectLetsGo) {
    GamePad::setConnected(true);
    // The events are fed before beginFrame, which turns them into this frame's edges.
    GamePad::buttonDown(PadButton::B);
    GamePad::buttonDown(PadButton::X);
    // Both values are out of range on purpose: a stick axis is held to at most 1 and a trigger to
    // no less than 0.
    GamePad::setAxis(PadAxis::RightX, 3.0f);
    GamePad::setAxis(PadAxis::TriggerRight, -1.0f);
    Input::beginFrame();
    EXPECT_TRUE(GamePad::getButtonDown(PadButton::B));
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    EXPECT_FLOAT_EQ(GamePad::axis(PadAxis::RightX), 1.0f);
    EXPECT_FLOAT_EQ(GamePad::axis(PadAxis::TriggerRight), 0.0f);
    // With no new events the down edge is over, while X still reads as held.
    Input::beginFrame();
    EXPECT_FALSE(GamePad::getButtonDown(PadButton::B));
    EXPECT_TRUE(GamePad::getButton(PadButton::X));
    // The trigger goes from 0 to 0.9, which counts as one pull in the next frame only.
    GamePad::setAxis(PadAxis::TriggerRight, 0.9f);
    Input::beginFrame();
    EXPECT_TRUE(GamePad::triggerPulled(PadAxis::TriggerRight));
    Input::beginFrame();
    EXPECT_FALSE(GamePad::triggerPulled(PadAxis::TriggerRight));  // held is not pulled again
    // B and X are still down here. Unplugging must release them, with up edges for X and for the
    // Escape key that B stands for, and return the axes to 0, or a held button would stay stuck.
    GamePad::setConnected(false);
    Input::beginFrame();
    EXPECT_TRUE(GamePad::disconnectedThisFrame());
    EXPECT_FALSE(GamePad::connected());
    EXPECT_TRUE(GamePad::getButtonUp(PadButton::X));
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
    EXPECT_FLOAT_EQ(GamePad::axis(PadAxis::RightX), 0.0f);
    Input::beginFrame();
    EXPECT_FALSE(GamePad::disconnectedThisFrame());
    for (const char* name : {"a", "b", "start", "dpup", "leftshoulder"})
        EXPECT_TRUE(GamePad::buttonNamed(name));
    for (const char* name : {"rightx", "righttrigger"}) EXPECT_TRUE(GamePad::axisNamed(name));
    // Buttons and axes are looked up separately, so a button's letter is no axis name.
    EXPECT_FALSE(GamePad::buttonNamed("z"));
    EXPECT_FALSE(GamePad::axisNamed("A"));
}

}  // namespace
