/*
 * Drives buttons with simulated fingers and with direct click() and press() calls, then checks
 * which of them recorded a click. Each button built by the fixture appends its name to one shared
 * list, so a test reads both which buttons fired and in what order. Finger events are fed to Input
 * first and acted on when the next frame is stepped, so a press and its release need a frame
 * between them. The cases cover buttons that are switched off, covered, overlapping or destroyed
 * by their own listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasInputReceiver.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiInputSystem.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

class UiButtonTest : public SceneFixture {
  protected:
    // The tests pass the same numbers to makeButton as canvas units and to tap as pixels, which
    // holds only while one unit is one pixel, so the size is set before anything is built.
    UiButtonTest() {
        Screen::setSize(1280, 720);
        emptyScene();
        canvas = &scene().createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
    }
    // The screen size is static state that outlives the fixture, so it is put back for whichever
    // test runs next.
    ~UiButtonTest() override { Screen::setSize(1280, 720); }

    // A button centred at (x, y) canvas units, 200x100, that logs its name when clicked.
    Button& makeButton(const std::string& name, Vector2 center, SceneObject* parent = nullptr) {
        // Anchored to the parent's bottom-left corner with the pivot in the middle, so `center`
        // really is the centre: (640, 360) covers x 540 to 740 and y 310 to 410.
        SceneObject& o = scene().createObject(name, parent ? parent : canvas);
        auto& rt = o.addComponent<RectTransform>();
        rt.place({0, 0}, center, {200, 100});
        rt.pivot = {0.5f, 0.5f};
        o.addComponent<Image>(Color{0.2f, 0.2f, 0.2f, 1});
        auto& b = o.addComponent<Button>();
        // The name is captured by copy because the parameter is gone by the time a click arrives.
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    // A tap at a screen point (pixels, bottom-left), down and up in separate frames.
    void tap(Vector2 p, int finger = 0) { drag(p, p, finger); }
    // The press gets a frame of its own; the move and the release then share the next one, so the
    // finger comes up at `to`.
    void drag(Vector2 from, Vector2 to, int finger = 0) {
        Input::fingerDown(finger, from);
        stepFrames(1);
        Input::fingerMove(finger, to);
        Input::fingerUp(finger, to);
        stepFrames(1);
    }

    SceneObject* canvas = nullptr;
    // Names in click order, added to by all buttons of the test; cases that share a test clear it
    // first.
    std::vector<std::string> clicks;
};

TEST_F(UiButtonTest, ButtonThatCannotTakeClicksIgnoresClickAndTap) {
    struct Case {
        const char* what;
        void (*disable)(Button&);
    };
    const Case cases[] = {
        {"component disabled", [](Button& b) { b.setEnabled(false); }},
        {"object inactive", [](Button& b) { b.object().setActive(false); }},
        {"parent inactive", [](Button& b) { b.object().parent()->setActive(false); }},
        {"not interactable", [](Button& b) { b.interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& holder = scene().createObject(std::string("holder ") + c.what, canvas);
        // Stretched over the canvas so that the child's coordinates, measured from the holder's
        // corner, still match screen pixels.
        holder.addComponent<RectTransform>().stretch();
        Button& b = makeButton(c.what, {640, 360}, &holder);
        // One frame runs while the button still works, so each case switches off a live button
        // rather than one that never started.
        stepFrames(1);
        c.disable(b);
        clicks.clear();
        EXPECT_FALSE(b.click());
        tap({640, 360});
        EXPECT_TRUE(clicks.empty());
        // Removed at once, or this case's button would still lie under the tap of the next one.
        scene().destroyNow(holder);
    }
    // The same button, able to take clicks, takes both.
    Button& ok = makeButton("ok", {640, 360});
    // This control case shows that the spot and the tap do work: click() adds one "ok" and the tap
    // adds the other.
    stepFrames(1);
    EXPECT_TRUE(ok.click());
    tap({640, 360});
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "ok"}));
}

// A script's or a recording's press goes by a finger's rule: what a tap at the button's centre
// cannot reach, a press does not click either.
TEST_F(UiButtonTest, APressClicksOnlyWhatAFingerCouldTapNow) {
    struct Case {
        const char* what;
        void (*change)(SceneObject& ownCanvas, SceneObject& cover);
        bool tappable;
    };
    const Case cases[] = {
        {"shown and free", [](SceneObject&, SceneObject&) {}, true},
        {"its canvas not drawn",
         [](SceneObject& c, SceneObject&) { c.getComponent<Canvas>()->setEnabled(false); }, false},
        {"its canvas not taking taps",
         [](SceneObject& c, SceneObject&) { c.getComponent<CanvasInputReceiver>()->setEnabled(false); },
         false},
        {"under a panel that takes taps", [](SceneObject&, SceneObject& cover) { cover.setActive(true); },
         false},
        {"under a panel that lets taps through",
         [](SceneObject&, SceneObject& cover) {
             cover.setActive(true);
             cover.getComponent<Image>()->raycastTarget = false;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The button gets a canvas of its own, so a case can switch off that canvas or its
        // receiver without touching the fixture's.
        SceneObject& own = scene().createObject(std::string("HudCanvas ") + c.what);
        own.addComponent<Canvas>();
        own.addComponent<RectTransform>();
        own.addComponent<CanvasInputReceiver>();
        Button& b = makeButton(c.what, {640, 360}, &own);
        SceneObject& over = scene().createObject(std::string("ModalCanvas ") + c.what);
        // Order 10 lifts this canvas above the button's, which keeps the default order.
        over.addComponent<Canvas>().sortingOrder = 10;
        over.addComponent<RectTransform>();
        SceneObject& cover = scene().createObject("cover", &over);
        cover.addComponent<RectTransform>().stretch();
        cover.addComponent<Image>(Color{0, 0, 0, 0.5f});
        // Starts hidden, so the button is free unless the case itself turns the cover on.
        cover.setActive(false);
        stepFrames(1);
        c.change(own, cover);
        clicks.clear();
        // Asked before any input is sent: tappable() predicts the answer, and press() must both
        // return it and act on it.
        EXPECT_EQ(b.tappable(), c.tappable);
        EXPECT_EQ(b.press(), c.tappable);
        tap({640, 360});
        // One click comes from press() and one from the tap, so a count of 1 would mean the two
        // disagree.
        EXPECT_EQ(clicks.size(), c.tappable ? 2u : 0u) << "a press and a finger's tap agree";
        scene().destroyNow(over);
        scene().destroyNow(own);
    }
}

TEST_F(UiButtonTest, TapOnOverlappingButtonsHitsTheTopOne) {
    // The rects span x 500 to 700 and 600 to 800, so they share 600 to 700. Four taps give three
    // clicks, as the last one hits neither.
    makeButton("lower", {600, 360});
    makeButton("upper", {700, 360});  // later sibling: drawn over `lower`
    stepFrames(1);
    tap({650, 360});  // both rects hold this point
    tap({520, 360});  // only `lower`
    tap({780, 360});  // only `upper`
    tap({100, 100});  // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "lower", "upper"}));
}

TEST_F(UiButtonTest, HigherSortingCanvasAndPanelsAreOnTop) {
    makeButton("game", {640, 360});
    SceneObject& overlay = scene().createObject("OverlayCanvas");
    // Both buttons have the same rect, so only the canvas order can decide who gets the tap.
    overlay.addComponent<Canvas>().sortingOrder = 5;
    overlay.addComponent<RectTransform>();
    makeButton("overlay", {640, 360}, &overlay);
    stepFrames(1);
    tap({640, 360});
    EXPECT_EQ(clicks, std::vector<std::string>{"overlay"});

    // A panel image over a button takes the tap for itself; an overlay that lets taps through
    // does not.
    overlay.setActive(false);
    // Created after the "game" button under the same canvas, so it lies over it.
    SceneObject& panel = scene().createObject("panel", canvas);
    panel.addComponent<RectTransform>().stretch();
    auto& img = panel.addComponent<Image>(Color{0, 0, 0, 0.5f});
    clicks.clear();
    tap({640, 360});
    EXPECT_TRUE(clicks.empty());
    img.raycastTarget = false;
    tap({640, 360});
    EXPECT_EQ(clicks, std::vector<std::string>{"game"});
}

TEST_F(UiButtonTest, ClickNeedsReleaseOnTheSameButtonAndMarksTheFinger) {
    Button& b = makeButton("fire", {640, 360});
    makeButton("zoom", {1000, 360});
    stepFrames(1);

    // Two fingers go down in the same frame to show that the button tracks them by id: 3 is on it,
    // 4 is not.
    Input::fingerDown(3, {640, 360});
    Input::fingerDown(4, {100, 600});  // an aiming finger on the world
    stepFrames(1);
    EXPECT_TRUE(b.pressed());
    EXPECT_TRUE(ui::pointerOverButton(3));
    EXPECT_FALSE(ui::pointerOverButton(4));

    Input::fingerMove(3, {1000, 360});
    Input::fingerUp(3, {1000, 360});  // released over another button: no click at all
    stepFrames(1);
    EXPECT_FALSE(b.pressed());
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(ui::pointerOverButton(3)) << "still known in the frame its touch ends";
    // The finger's mark is dropped only after the frame of its release, so code that handles the
    // release can still ask about it.
    stepFrames(2);
    EXPECT_FALSE(ui::pointerOverButton(3));
}

TEST_F(UiButtonTest, ListenerMayDestroyItsButtonAndFindButtonSeesOnlyActiveOnes) {
    Button& b = makeButton("playButton", {640, 360});
    // Destroying the button in the middle of its click must not cut the listener list short: the
    // name is logged first, then this runs, then "second" is still logged. The Ref is tested
    // before use in case the object is already gone.
    b.onClick.addListener([r = Ref<SceneObject>(b.object())] {
        if (r) destroy(*r);
    });
    b.onClick.addListener([this] { clicks.push_back("second"); });
    stepFrames(1);
    EXPECT_EQ(ui::findButton(scene(), "playButton"), &b);
    tap({640, 360});
    EXPECT_EQ(clicks, (std::vector<std::string>{"playButton", "second"}));
    stepFrames(1);
    EXPECT_EQ(ui::findButton(scene(), "playButton"), nullptr);

    // This button still exists but is inactive, which is enough for findButton to pass over it.
    Button& hidden = makeButton("shopButton", {640, 360});
    hidden.object().setActive(false);
    EXPECT_EQ(ui::findButton(scene(), "shopButton"), nullptr);
}

}  // namespace
