/*
 * Builds interface vertices with UiBatcher and lays out text with FontAtlas, then checks the
 * resulting numbers directly, with no window opened. The plain tests pass one image or string
 * straight in; the scene tests put canvases, panels and buttons into a fixture scene, step it,
 * call build and read the vertex list back. Positions are pixels from the bottom left, and three
 * vertices in a row make a triangle, so draw order is list order. The screen size, the UiDraw list
 * and the pad's buttons are state shared between tests, so they are set or cleared around the
 * scene tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/FontAtlas.hpp"
#include "app/UiBatcher.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDraw.hpp"
#include "platform/ui/UiFocus.hpp"
#include "platform/ui/UiInputSystem.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// Loaded on first use and then shared by the tests here. Nothing is checked at this point; the
// wrapping test asserts loaded() before it measures.
const FontAtlas& font() {
    static FontAtlas f = [] {
        FontAtlas a;
        a.load();
        return a;
    }();
    return f;
}

// Area covered by a batcher's triangles.
float area(const UiBatcher& b) {
    float sum = 0;
    const auto& v = b.vertices();
    // Half the cross product of two edges, made positive so the winding does not matter.
    // Overlapping triangles count twice, so the sum equals the visible area only where nothing
    // overlaps.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        sum += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                        (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) *
               0.5f;
    return sum;
}

// Smallest rect round the vertices. With no vertices the start values remain and the width comes
// out at about -2e9, so an image that drew nothing cannot match an expected rect.
Rect bounds(const UiBatcher& b) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : b.vertices()) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Checks both bounds and area, since a radial fill could have the right bounds and still cover the
// wrong share of them.
TEST(RenderUiBatch, FilledImagesShowTheirShare) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        Rect expected;  // bounds of what shows, inside a 100 x 50 rect at (10, 20)
        float areaShare;
    };
    // From the right, a quarter of 100 is 25 wide and starts at 110 - 25 = 85. The radial quarter
    // starts at the bottom centre and sweeps to the left, so it fills the lower left quarter: 50 x
    // 25 at (10, 20).
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {10, 20, 25, 50}, 0.25f},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {85, 20, 25, 50}, 0.25f},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.4f, {10, 20, 100, 20}, 0.4f},
        {"radial a quarter from the bottom", FillMethod::Radial360, 0, 0.25f, {10, 20, 50, 25}, 0.25f},
        {"radial whole", FillMethod::Radial360, 0, 1.0f, {10, 20, 100, 50}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img(Color{1, 0, 0, 1});
        img.look = ImageLook::Flat;  // the fill's own geometry, without the skin's rounding
        img.type = ImageType::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        UiBatcher b;
        b.addImage(img, {10, 20, 100, 50}, {1, 1, 1, 1}, font());
        const Rect r = bounds(b);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
        // The full rect is 100 x 50 = 5000 square pixels, and the result may be off by 1% of that,
        // 50.
        EXPECT_NEAR(area(b), 5000 * c.areaShare, 5000 * 0.01f);
    }
    Image none(Color{1, 0, 0, 1});
    none.type = ImageType::Filled;
    // An empty fill must emit nothing at all. The look keeps its default here, so nothing that
    // look adds may remain either.
    none.fillAmount = 0;
    UiBatcher b;
    b.addImage(none, {10, 20, 100, 50}, {1, 1, 1, 1}, font());
    EXPECT_TRUE(b.vertices().empty());
}

class RenderUiSceneTest : public SceneFixture {
  protected:
    RenderUiSceneTest() {
        Screen::setSize(1280, 720);
        // The draw list outlives a scene, so leftovers would add vertices and upset the counts and
        // positions below.
        UiDraw::clear();  // nothing drawn by an earlier test's frame
        emptyScene();
        canvas = &scene().createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    // Points into the scene made by emptyScene(), which holds the object; it is the parent for
    // widgets the tests add.
    SceneObject* canvas = nullptr;
};

TEST_F(RenderUiSceneTest, ButtonsLookPressedOrDisabledAndTheDrawListGoesOnTop) {
    SceneObject& o = scene().createObject("fireButton", canvas);
    o.addComponent<RectTransform>().place({0, 0}, {0, 0}, {100, 100});
    o.addComponent<Image>(Color{1, 1, 1, 1});
    Button& b = o.addComponent<Button>();
    stepFrames(1);
    // The button's face is the last quad of its image (after its shadow).
    auto face = [&](UiBatcher& u) {
        u.build(engine, font(), 1280, 720);
        // Returns a copy, so the value survives the next build. If nothing was drawn, size() - 1
        // wraps round and at() throws instead of reading out of range.
        return u.vertices().at(u.vertices().size() - 1);
    };
    UiBatcher u;
    EXPECT_FLOAT_EQ(face(u).r, b.normalColor.r);
    b.setPressed(true);
    EXPECT_FLOAT_EQ(face(u).r, b.pressedColor.r);
    // The press is still held here, so a disabled button must show its disabled alpha even while
    // pressed.
    b.interactable = false;
    EXPECT_FLOAT_EQ(face(u).a, b.disabledColor.a);

    // A draw-list rect at the top left of the screen lands at the top in GL's bottom-left pixels,
    // after the canvas.
    UiDraw::rect({0, 0, 20, 10}, {0, 1, 0, 1});
    u.build(engine, font(), 1280, 720);
    const auto& v = u.vertices();
    // The same batcher has been built several times by now, so 18 also shows that build starts a
    // fresh list. Stop here if it differs, as the loop below reads up to index 17.
    ASSERT_EQ(v.size(), 18u);  // shadow, face, then the draw-list rect
    EXPECT_FLOAT_EQ(v.back().g, 1);
    float minY = 1e9f;
    for (std::size_t i = 12; i < 18; ++i) minY = std::min(minY, v[i].y);
    // The rect is 10 high and touches the top of a 720 high screen, so its lower edge is at 720 -
    // 10 = 710.
    EXPECT_FLOAT_EQ(minY, 710);
}

TEST_F(RenderUiSceneTest, APressSinksTheButtonAndItsCaptionThenSpringsBack) {
    SceneObject& o = scene().createObject("playButton", canvas);
    o.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {200, 100});
    o.addComponent<Image>(Color{1, 0.5f, 0, 1});
    Button& b = o.addComponent<Button>();
    SceneObject& caption = scene().createObject("caption", &o);
    caption.addComponent<RectTransform>().stretch();
    caption.addComponent<Text>("PLAY", 40);
    stepFrames(1);
    UiBatcher u;
    // Rebuilds and measures everything drawn, shadow and caption included, without stepping time;
    // a change between two calls comes from the button's state or from frames stepped in between.
    auto width = [&] {
        u.build(engine, font(), 1280, 720);
        const Rect r = bounds(u);
        return r.width;
    };
    const float rest = width();
    b.setPressed(true);
    // No frame passes between the press and this build, so the button must sink at once. Only the
    // release takes time.
    const float held = width();
    EXPECT_LT(held, rest);
    b.setPressed(false);
    EXPECT_LT(width(), rest);  // still springing back
    // Twice the spring time leaves a margin, so the width must be back at its resting value and
    // not just near it.
    stepSeconds(Button::kPressSeconds * 2);
    EXPECT_FLOAT_EQ(width(), rest);
    // A click without a held press (a script's, the autoplay's) shows the same short press.
    ASSERT_TRUE(b.click());
    EXPECT_LT(width(), rest);
    // No time has passed since the click, so the press is still close to its full amount of 1.
    EXPECT_GT(b.pressAmount(), 0.9f);
}

TEST_F(RenderUiSceneTest, OverlaysHideUnderAModalPanelAndPanelsFadeIn) {
    SceneObject& modalCanvas = scene().createObject("PauseCanvas");
    modalCanvas.addComponent<Canvas>().sortingOrder = Canvas::kModalOrder;
    SceneObject& cover = scene().createObject("pausePanel", &modalCanvas);
    cover.addComponent<RectTransform>().stretch();
    cover.addComponent<Image>(Color{0, 0, 0, 0.5f});
    cover.setActive(false);
    stepFrames(1);
    UiBatcher u;
    auto crosshairDrawn = [&] {
        // Queued again on each call, so a false result means build left the rect out, not that
        // there was none to draw. It is centred on the screen at (640, 360).
        UiDraw::rect({630, 350, 20, 20}, {0, 1, 0, 1});
        u.build(engine, font(), 1280, 720);
        // Looks for pure green without red, which the black cover cannot match.
        for (const auto& v : u.vertices())
            if (v.g == 1 && v.r == 0) return true;
        return false;
    };
    EXPECT_TRUE(crosshairDrawn());
    cover.setActive(true);
    EXPECT_TRUE(UiInputSystem::modalShown(engine));
    EXPECT_FALSE(crosshairDrawn());

    // Animated, the panel comes in from nothing over the fade's time.
    UiBatcher animated;
    auto coverAlpha = [&] {
        animated.build(engine, font(), 1280, 720, true);
        // The highest alpha among the matching black vertices, or 0 when there are none.
        float a = 0;
        for (const auto& v : animated.vertices())
            if (v.r == 0 && v.g == 0 && v.b == 0 && v.shape[3] == 0) a = std::max(a, v.a);
        return a;
    };
    stepSeconds(1);  // past the scene's own fade-in
    cover.setActive(false);
    // A build with the cover hidden gives the animated batcher a frame without it, so that the
    // next one sees it appear and starts a fade.
    animated.build(engine, font(), 1280, 720, true);
    cover.setActive(true);
    EXPECT_LT(coverAlpha(), 0.05f);
    stepSeconds(0.5f);
    // Half a second outlasts the fade, so the alpha is the image's own 0.5 again.
    EXPECT_FLOAT_EQ(coverAlpha(), 0.5f);
}

// A panel that leaves fades out in its own place: the scope's lens, hidden by a shot, stays
// under the HUD drawn over it, and a modal panel leaving stays over the HUD.
TEST_F(RenderUiSceneTest, APanelFadingOutKeepsItsPlaceInTheDrawOrder) {
    // Makes a canvas with one panel and returns the canvas, because the cases below switch off the
    // Canvas component. The panels share one spot and size, so they overlap fully and only their
    // order tells which is on top.
    auto panel = [&](const char* canvasName, int order, Color color) -> SceneObject& {
        SceneObject& c = scene().createObject(canvasName);
        c.addComponent<Canvas>().sortingOrder = order;
        SceneObject& p = scene().createObject(std::string(canvasName) + " panel", &c);
        p.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {400, 300});
        p.addComponent<Image>(color).look = ImageLook::Flat;
        return c;
    };
    const Color lensColor{1, 0, 0, 1}, hudColor{0, 1, 0, 1}, modalColor{0, 0, 1, 1};
    SceneObject& lens = panel("ShootingCanvas", 1, lensColor);
    panel("HudCanvas", 2, hudColor);
    SceneObject& modal = panel("PauseCanvas", 3, modalColor);
    stepFrames(1);
    UiBatcher u;
    // Where the first vertex of each colour lies in the draw order; -1 when not drawn.
    auto place = [&](Color c) {
        // Alpha is left out of the match, since a fading panel keeps its colour while its alpha
        // drops.
        const auto& v = u.vertices();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].r == c.r && v[i].g == c.g && v[i].b == c.b) return static_cast<long>(i);
        return -1L;
    };
    stepSeconds(1);  // past the scene's own fade-in
    u.build(engine, font(), 1280, 720, true);
    ASSERT_LT(place(lensColor), place(hudColor));
    ASSERT_LT(place(hudColor), place(modalColor));

    struct Case {
        const char* what;
        SceneObject* leaving;
        Color color;
        bool under;  // the HUD
    };
    const Case cases[] = {{"the lens", &lens, lensColor, true},
                          {"the modal panel", &modal, modalColor, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leaving->getComponent<Canvas>()->setEnabled(false);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            stepSeconds(0.05f);
            u.build(engine, font(), 1280, 720, true);
            // Must come before the order check: an undrawn panel gives -1, which is less than the
            // HUD's place and would pass as under it.
            ASSERT_GE(place(c.color), 0) << "still fading out";
            EXPECT_EQ(place(c.color) < place(hudColor), c.under);
        }
        stepSeconds(1);
        u.build(engine, font(), 1280, 720, true);
        EXPECT_EQ(place(c.color), -1) << "gone once faded";
        // Bring the panel back and let it fade in fully, so the next case starts with all three
        // panels shown.
        c.leaving->getComponent<Canvas>()->setEnabled(true);
        stepSeconds(1);
        u.build(engine, font(), 1280, 720, true);
    }
}

TEST_F(RenderUiSceneTest, ThePadsFocusRingGoesAroundTheFocusedButtonOverEveryPanel) {
    // A modal page with one button, the pad's focus on it.
    SceneObject& modalCanvas = scene().createObject("OptionsCanvas");
    // Above the modal order itself, so the ring has to be drawn over even a high panel.
    modalCanvas.addComponent<Canvas>().sortingOrder = Canvas::kModalOrder + 10;
    SceneObject& cover = scene().createObject("optionsPanel", &modalCanvas);
    cover.addComponent<RectTransform>().stretch();
    cover.addComponent<Image>(Color{0, 0, 0, 0.6f});
    SceneObject& o = scene().createObject("optionsBackButton", &cover);
    o.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {240, 64});
    o.addComponent<Image>(Color{1, 0.5f, 0, 1});
    o.addComponent<Button>();
    stepFrames(1);
    UiBatcher u;
    auto ringBounds = [&] {
        u.build(engine, font(), 1280, 720);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        // One past the last ring vertex, so 0 means no ring and the list's size means the ring
        // ends the list.
        std::size_t lastRing = 0;
        for (std::size_t i = 0; i < u.vertices().size(); ++i) {
            const auto& v = u.vertices()[i];
            // Ring vertices are told apart by the red and green of their border colour.
            if (v.border[0] != UiFocus::kRingColor.r || v.border[1] != UiFocus::kRingColor.g) continue;
            lastRing = i + 1;
            x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
        }
        EXPECT_TRUE(lastRing == 0 || lastRing == u.vertices().size()) << "the ring is the last thing drawn";
        return lastRing == 0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};
    };
    EXPECT_EQ(ringBounds().width, 0) << "no ring before the pad is used";
    // Held for one stepped frame and released for another, so the pad's input is taken up before
    // the highlight is checked.
    GamePad::buttonDown(PadButton::DpadDown);
    stepFrames(1);
    GamePad::buttonUp(PadButton::DpadDown);
    stepFrames(1);
    ASSERT_TRUE(engine.system<UiFocus>().highlightShown());
    const Rect r = ringBounds();
    // Around the button (520..760 x 328..392) with a gap, not far beyond it.
    EXPECT_LT(r.x, 519);
    EXPECT_GT(r.x, 500);
    EXPECT_GT(r.x + r.width, 761);
    EXPECT_LT(r.y, 327);
    EXPECT_GT(r.y + r.height, 393);
    // The pad's state is static and would carry over into later tests.
    GamePad::reset();
}

TEST(RenderText, LinesWrapAtTheRectAndAlign) {
    ASSERT_TRUE(font().loaded());
    const float size = 20;
    const float word = font().measure("dragon", size, false);
    // A font that measured nothing would make the rect below zero wide and the comparisons
    // meaningless.
    ASSERT_GT(word, 10);
    // Room for two words a line: three words make two lines.
    const Rect rect{0, 0, word * 2.5f, 200};
    // The first flag turns wrapping on. Two words and the space between them fit in 2.5 word
    // widths, three words do not.
    const auto two = font().layout("dragon dragon dragon", rect, size, TextAnchor::UpperLeft, true, false);
    const auto one = font().layout("dragon dragon dragon", rect, size, TextAnchor::UpperLeft, false, false);
    EXPECT_NEAR(two.height, one.height * 2, 0.01f);
    EXPECT_LE(two.width, rect.width);
    // Without wrapping the line runs past the rect and reports its full width.
    EXPECT_GT(one.width, rect.width);
    // Upper text hangs from the top; centred text sits around the middle.
    const auto upper = font().layout("X", rect, size, TextAnchor::UpperLeft, true, false);
    const auto middle = font().layout("X", rect, size, TextAnchor::MiddleCenter, true, false);
    ASSERT_EQ(upper.quads.size(), 1u);
    ASSERT_EQ(middle.quads.size(), 1u);
    // The rect is 200 high with y upwards, so text hung from the top has its glyph in the upper
    // quarter.
    EXPECT_GT(upper.quads[0].rect.y, 150);
    EXPECT_NEAR(middle.quads[0].rect.center().x, rect.width / 2, 2);
    // The vertical tolerance is 10 pixels, wider than the horizontal 2, because a capital's shape
    // need not be centred within its line's height.
    EXPECT_NEAR(middle.quads[0].rect.center().y, 100, size * 0.5f);
}

TEST(RenderText, Utf8DecodesAndBadBytesShowAsMarks) {
    // Lengths one, two and three: C3 A9 gives (3 << 6) + 0x29 = 0xE9, and E2 82 AC gives 0x2000 +
    // 0x80 + 0x2C = 0x20AC.
    EXPECT_EQ(FontAtlas::decodeUtf8("a\xC3\xA9\xE2\x82\xAC"),
              (std::vector<std::uint32_t>{'a', 0xE9, 0x20AC}));
    // Each byte of the cut-off E2 82 gives its own U+FFFD, and the good letter between the bad
    // bytes is kept. The literal is split because "\xFFb" would read the b as another hex digit.
    EXPECT_EQ(FontAtlas::decodeUtf8("\xFF"
                                    "b\xE2\x82"),
              (std::vector<std::uint32_t>{0xFFFD, 'b', 0xFFFD, 0xFFFD}));
    // Bad bytes must not make layout give up on the whole string.
    EXPECT_FALSE(font()
                     .layout("\xFF\xFE caf\xC3\xA9", {0, 0, 300, 50}, 18, TextAnchor::UpperLeft, true, false)
                     .quads.empty());
}

}  // namespace
