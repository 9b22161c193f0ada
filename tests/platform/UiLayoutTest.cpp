/*
 * Checks the rectangles that anchors, pivots, offsets and scale produce, in canvas units and in
 * screen pixels, and the lifetime of the draw list. Rects are read straight after a change, with
 * no frame stepped, so they must follow the current screen size and transform. Y runs upwards from
 * the bottom-left corner until UiDraw::toScreen flips it.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiDraw.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

class UiLayoutTest : public SceneFixture {
  protected:
    UiLayoutTest() { emptyScene(); }
    // The tests resize the static screen, so the usual size is restored for later ones.
    ~UiLayoutTest() override { Screen::setSize(1280, 720); }
};

// The small tolerance absorbs float rounding from the scaling.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

TEST_F(UiLayoutTest, AnchorsFollowTheScreenAtTwoSizes) {
    SceneObject& root = scene().createObject("Canvas");
    root.addComponent<Canvas>().matchWidthOrHeight = 1;  // scale with the height
    root.addComponent<RectTransform>();

    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        Rect at720p;   // 1280x720: scale 1
        Rect at1080w;  // 2400x1080: scale 1.5, canvas 1600x720 units
    };
    // For the top-right corner at 2400x1080, the anchor is (1600, 720) in canvas units. The offset
    // puts the pivot at (1590, 700), and taking off the size gives (1490, 650), which times 1.5 is
    // (2235, 975). Where the anchors span the parent, the size is added to that span: 1280 - 40 =
    // 1240 wide.
    const Case cases[] = {
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {1170, 650, 100, 50},
         {2235, 975, 150, 75}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {10, 20, 100, 50},
         {15, 30, 150, 75}},
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100},
         {1050, 465, 300, 150}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {20, 20, 1240, 680},
         {30, 30, 2340, 1020}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}, {0, 0, 2400, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = scene().createObject(c.what, &root);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.size;
        // Both sizes are tried on the same object, so a rect kept from the first size would fail
        // the second check.
        Screen::setSize(1280, 720);
        expectRect(rt.screenRect(), c.at720p);
        Screen::setSize(2400, 1080);
        expectRect(rt.screenRect(), c.at1080w);
    }
}

TEST_F(UiLayoutTest, ChildrenLayOutInTheirParentAndScaleAboutThePivot) {
    Screen::setSize(640, 360);  // half the reference: scale 0.5 whatever the match
    SceneObject& root = scene().createObject("Canvas");
    root.addComponent<Canvas>();
    SceneObject& panel = scene().createObject("panel", &root);
    auto& prt = panel.addComponent<RectTransform>();
    prt.place({0.5f, 0.5f}, {0, 0}, {400, 200});  // canvas units: (440, 260) .. (840, 460)
    SceneObject& holder = scene().createObject("plain holder", &panel);  // no rect of its own
    SceneObject& child = scene().createObject("child", &holder);
    auto& crt = child.addComponent<RectTransform>();
    // The holder has no rect, so the anchors refer to the panel: half of its 400 width and all of
    // its 200 height, from its lower-left corner.
    crt.anchorMin = {0, 0};
    crt.anchorMax = {0.5f, 1};
    crt.pivot = {0, 0};
    crt.sizeDelta = {0, 0};
    expectRect(crt.canvasRect(), {440, 260, 200, 200});
    // Canvas units times 0.5.
    expectRect(crt.screenRect(), {220, 130, 100, 100});
    // The pivot is the lower-left corner, so that point stays at (440, 260) while the width
    // doubles and the height halves.
    child.transform().localScale = {2, 0.5f, 1};
    expectRect(crt.canvasRect(), {440, 260, 400, 100});
}

TEST_F(UiLayoutTest, DrawListHoldsOnlyThisFramesCommands) {
    UiDraw::clear();
    Time::beginFrame(1.0f / 60);
    UiDraw::rect({0, 0, 10, 10}, {});
    UiDraw::label({0, 0, 100, 20}, "Score", 16, {});
    ASSERT_EQ(UiDraw::commands().size(), 2u);
    EXPECT_EQ(UiDraw::commands()[1].text, "Score");
    // A new frame alone must empty the list; clear() is not called again.
    Time::beginFrame(1.0f / 60);
    EXPECT_TRUE(UiDraw::commands().empty());
    UiDraw::rect({0, 0, 5, 5}, {});
    EXPECT_EQ(UiDraw::commands().size(), 1u);
    // The y axis flips to count from the top, measured to the rect's upper edge: 720 - 20 - 40 =
    // 660.
    expectRect(UiDraw::toScreen({10, 20, 30, 40}, 720), {10, 660, 30, 40});
}

}  // namespace
