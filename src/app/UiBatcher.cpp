/*
 * Turns the visible UI elements, the immediate draw list and the focus ring into one vertex list,
 * cut into batches by texture. build runs once per frame: it walks the elements in order, and the
 * add functions reduce panels, icons, pictures and text to triangles, so later vertices lie over
 * earlier ones. A batch with a null sprite uses the font atlas, whose white texel lets flat shapes
 * share a batch with text. For fades, build remembers when each panel appeared and which vertices
 * it drew; a panel that vanishes is replayed from last frame's copy as a ghost. That bookkeeping
 * depends on the order of the steps in build.
 */
#include "app/UiBatcher.hpp"

#include <algorithm>
#include <cmath>

#include "app/FontAtlas.hpp"
#include "app/UiShaders.hpp"
#include "app/UiSkin.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/Palette.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiFocus.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace {
// Multiplies channel by channel, alpha included: a white tint changes nothing, and two alphas of
// 0.5 give 0.25.
ef::Color mul(ef::Color a, ef::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The point on the rect's border in the direction `degrees` from its centre (0 = up,
// growing clockwise), with its uv.
ef::Vector2 borderPoint(float degrees, ef::Vector2 half) {
    // The direction is taken on a square and then stretched to the rect, so 45 degrees gives the
    // top right corner of any shape. With half (100, 50), d is (0.71, 0.71), m is 0.71 and the
    // result is (100, 50).
    const float a = degrees * ef::Math::kDeg2Rad;
    const ef::Vector2 d{std::sin(a), std::cos(a)};
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return {d.x / m * half.x, d.y / m * half.y};
}
}  // namespace

// Empties only this frame's output. The fade times, spans and ghosts carry over to the next frame
// and must survive this.
void UiBatcher::clear() {
    vertices_.clear();
    batches_.clear();
    orderStarts_.clear();
    canvasesEnd_ = 0;
}

// Relies on orderStarts_ being in rising order, since the first larger entry wins. With order 0
// starting at vertex 0 and order 10 at 600, asking for 0 gives 600 and asking for 10 gives
// canvasesEnd_.
std::size_t UiBatcher::firstVertexAbove(int sortingOrder) const {
    for (const OrderStart& s : orderStarts_)
        if (s.sortingOrder > sortingOrder) return s.first;
    return canvasesEnd_;
}

// Must be called before vertices are added, because they are counted into the last batch. A new
// batch opens only when the sprite changes: a panel, its caption, a picture and another caption
// make three batches.
void UiBatcher::use(const std::shared_ptr<const ef::Sprite>& sprite) {
    if (batches_.empty() || batches_.back().sprite != sprite)
        batches_.push_back({sprite, vertices_.size(), 0});
}

// The border, local and shape values are left zero here; shapeQuad fills them in afterwards for
// the vertices it has just added.
void UiBatcher::triangle(ef::Vector2 a, ef::Vector2 b, ef::Vector2 c, ef::Vector2 ua, ef::Vector2 ub,
                         ef::Vector2 uc, ef::Color col) {
    vertices_.push_back({a.x, a.y, ua.x, ua.y, col.r, col.g, col.b, col.a, {}, {}, {}});
    vertices_.push_back({b.x, b.y, ub.x, ub.y, col.r, col.g, col.b, col.a, {}, {}, {}});
    vertices_.push_back({c.x, c.y, uc.x, uc.y, col.r, col.g, col.b, col.a, {}, {}, {}});
    batches_.back().count += 3;
}

// uv0 belongs to the corner with the lowest x and y, uv1 to the opposite one, so swapping their v
// values flips the picture. The two triangles share the diagonal and add six vertices.
void UiBatcher::quad(const ef::Rect& r, ef::Vector2 uv0, ef::Vector2 uv1, ef::Color c) {
    const ef::Vector2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height};
    triangle(p0, {p1.x, p0.y}, p1, uv0, {uv1.x, uv0.y}, uv1, c);
    triangle(p0, p1, {p0.x, p1.y}, uv0, uv1, {uv0.x, uv1.y}, c);
}

// r is the area drawn, while centre and half describe the shape inside it. They differ on purpose:
// r can be larger, to leave room for a smoothed edge or a soft shadow.
void UiBatcher::shapeQuad(const ef::Rect& r, ef::Vector2 centre, ef::Vector2 half, ef::Color c,
                          ef::Color border, float radius, float borderWidth, float softness, int kind,
                          const FontAtlas& font) {
    use(nullptr);
    const std::size_t first = vertices_.size();
    const ef::Vector2 w = font.whiteUv();
    quad(r, w, w, c);
    // Only the vertices added by the quad above are touched. Each gets its offset from the shape's
    // centre, which is interpolated over the quad, while the other values are the same at every
    // corner.
    for (std::size_t i = first; i < vertices_.size(); ++i) {
        Vertex& v = vertices_[i];
        v.border[0] = border.r;
        v.border[1] = border.g;
        v.border[2] = border.b;
        v.border[3] = border.a;
        v.local[0] = v.x - centre.x;
        v.local[1] = v.y - centre.y;
        v.local[2] = half.x;
        v.local[3] = half.y;
        v.shape[0] = radius;
        v.shape[1] = borderWidth;
        v.shape[2] = softness;
        v.shape[3] = static_cast<float>(kind);
    }
}

void UiBatcher::addPanel(const ef::Rect& rect, ef::Color fill, const UiSkin& skin, float pressed,
                         const FontAtlas& font) {
    if (fill.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const ef::Vector2 c = rect.center();
    const ef::Vector2 half{rect.width * 0.5f, rect.height * 0.5f};
    if (skin.shadowAlpha > 0) {
        // A pressed button sits down on its shadow.
        const float drop = skin.shadowDrop * (1 - pressed);
        // The quad is widened by the softness on each side so the blur is not cut off, but the
        // shadow keeps the panel's own half size.
        const float grow = skin.shadowSoftness;
        const ef::Vector2 sc{c.x, c.y - drop};
        // A full press takes 40 percent off the shadow: at pressed 0.5 its alpha is 0.8 of the
        // skin's.
        const ef::Color shade{ef::Palette::kShadow.r, ef::Palette::kShadow.g, ef::Palette::kShadow.b,
                              skin.shadowAlpha * (1 - 0.4f * pressed)};
        shapeQuad({rect.x - grow, rect.y - drop - grow, rect.width + 2 * grow, rect.height + 2 * grow}, sc,
                  half, shade, shade, skin.radius, 0, skin.shadowSoftness * 0.5f, ui_shaders::Shadow, font);
    }
    // One pixel more all round, so the rounded edge is smoothed and not cut off.
    shapeQuad({rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2}, c, half, fill, skin.rim, skin.radius,
              skin.border, 0, ui_shaders::Panel, font);
}

void UiBatcher::addIcon(const ef::Rect& rect, ef::UiIcon icon, ef::Color color, const FontAtlas& font,
                        float degrees) {
    if (icon == ef::UiIcon::None || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const ef::Vector2 half{rect.width * 0.5f, rect.height * 0.5f};
    // Noted before the quad is added, so the turn below touches this icon's vertices alone.
    const std::size_t first = vertices_.size();
    shapeQuad({rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2}, rect.center(), half, color, color, 0,
              0, 0, ui_shaders::IconBase + static_cast<int>(icon), font);
    if (degrees == 0) return;
    // The shape turns inside its quad: each corner reads the icon at the point turned back.
    const float a = -degrees * ef::Math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    // Only the local coordinates turn; the quad stays where it is. For 90 degrees c is 0 and s is
    // -1, so the corner offset (10, 0) reads the icon at (0, -10).
    for (std::size_t i = first; i < vertices_.size(); ++i) {
        Vertex& v = vertices_[i];
        const float x = v.local[0], y = v.local[1];
        v.local[0] = c * x - s * y;
        v.local[1] = s * x + c * y;
    }
}

void UiBatcher::addScope(const ef::Rect& rect, ef::Color tint, const FontAtlas& font) {
    if (tint.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    shapeQuad(rect, rect.center(), {rect.width * 0.5f, rect.height * 0.5f}, tint, tint, 0, 0, 0,
              ui_shaders::Scope, font);
}

void UiBatcher::addRect(const ef::Rect& rect, ef::Color color, const FontAtlas& font) {
    // Returning before use keeps an invisible rect from opening an empty batch.
    if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    use(nullptr);
    const ef::Vector2 w = font.whiteUv();
    quad(rect, w, w, color);
}

void UiBatcher::addSprite(const ef::Rect& rect, const std::shared_ptr<const ef::Sprite>& sprite,
                          ef::Color color, const FontAtlas& font) {
    // A sprite without pixels is drawn as a plain rect in the same colour.
    if (!sprite || sprite->image.width <= 0 || sprite->image.rgba.empty()) {
        addRect(rect, color, font);
        return;
    }
    if (color.a <= 0) return;
    use(sprite);
    // Sprite rows run top to bottom: v = 0 is the top row.
    quad(rect, {0, 1}, {1, 0}, color);
}

// A left icon is centred half the rect's height from the left edge, so its margins match on three
// sides. For 200 by 50 the side is min(28, 80) = 28 and both offsets are 11. Other placements
// centre a square of 60 percent of the shorter side.
ef::Rect UiBatcher::iconRect(const ef::Rect& r, ef::IconPlacement placement) {
    if (placement == ef::IconPlacement::Left) {
        const float side = std::min(r.height * 0.56f, r.width * 0.4f);
        return {r.x + r.height * 0.5f - side * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    }
    const float side = std::min(r.width, r.height) * 0.6f;
    return {r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
}

// The cases are tried in order: scope, then a skinned panel or bar, then a whole picture, then a
// partly filled one. The first that fits draws and returns, so the later ones can count on the
// earlier tests having failed.
void UiBatcher::addImage(const ef::Image& image, const ef::Rect& rectIn, ef::Color tint,
                         const FontAtlas& font, float scale, bool fullScreen, float pressed) {
    const ef::Color color = mul(image.color, tint);
    if (color.a <= 0) return;
    if (image.look == ef::ImageLook::Scope) {
        addScope(rectIn, color, font);
        return;
    }
    ef::Rect rect = rectIn;
    const auto& sp = image.sprite;
    const bool hasPicture = sp && sp->image.width > 0 && sp->image.height > 0 && !sp->image.rgba.empty();
    if (image.preserveAspect && hasPicture) {
        const float aspect = static_cast<float>(sp->image.width) / static_cast<float>(sp->image.height);
        // Shrinks the longer way and centres the result. A square picture in a 200 by 100 rect
        // becomes 100 wide and moves right by 50. The lower limit on the height avoids a division
        // by zero.
        if (rect.width / std::max(1e-3f, rect.height) > aspect) {
            const float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            const float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }
    // Only an image without pixels gets the skin. A full-screen one with the Auto look is left out
    // and ends up as a flat rect, without rim or rounded corners.
    const bool skinned = !hasPicture && (image.look == ef::ImageLook::Panel ||
                                         (image.look == ef::ImageLook::Auto && !fullScreen));
    if (skinned && (image.type != ef::ImageType::Filled || image.fillAmount >= 1)) {
        addPanel(rect, color, UiSkin::of({rect.width, rect.height}, color, scale), pressed, font);
        return;
    }
    if (skinned && image.fillMethod != ef::FillMethod::Radial360) {
        // A bar fills as a rounded pill that grows from its origin side.
        const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        // The skin comes from the whole bar's size, not from the filled part, so the corner radius
        // does not change as the bar fills.
        UiSkin skin = UiSkin::of({rect.width, rect.height}, color, scale);
        skin.shadowAlpha = 0;
        ef::Rect part = rect;
        if (image.fillMethod == ef::FillMethod::Horizontal) {
            // At 0.25 a bar 200 wide draws 50; with origin 1 it is moved right by 150, so it grows
            // from the right edge. The vertical case does the same with the height.
            part.width *= f;
            if (image.fillOrigin == 1) part.x += rect.width - part.width;
        } else {
            part.height *= f;
            if (image.fillOrigin == 1) part.y += rect.height - part.height;
        }
        addPanel(part, color, skin, 0, font);
        return;
    }
    if (image.type != ef::ImageType::Filled || image.fillAmount >= 1) {
        addSprite(rect, sp, color, font);
        return;
    }
    // What is left is a partial fill of a picture, of a flat rect, or of a skinned image filled
    // radially.
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    // Texture corners: uv at the rect's bottom-left and top-right.
    const ef::Vector2 w = font.whiteUv();
    // v runs downwards in a sprite, so the bottom left corner has v = 1. Without a picture both
    // corners are the white texel and uvAt gives that same point everywhere.
    const ef::Vector2 uvBL = hasPicture ? ef::Vector2(0, 1) : w;
    const ef::Vector2 uvTR = hasPicture ? ef::Vector2(1, 0) : w;
    use(hasPicture ? sp : nullptr);
    auto uvAt = [&](ef::Vector2 local01) { return uvBL + (uvTR - uvBL) * local01; };
    switch (image.fillMethod) {
        case ef::FillMethod::Horizontal: {
            // The uv range is cut along with the rect, so the fill uncovers the picture and does
            // not squeeze it. At 0.3 with origin 1, both run from 0.7 to 1.
            const float x0 = image.fillOrigin == 1 ? 1 - f : 0, x1 = image.fillOrigin == 1 ? 1 : f;
            quad({rect.x + rect.width * x0, rect.y, rect.width * (x1 - x0), rect.height}, uvAt({x0, 0}),
                 uvAt({x1, 1}), color);
            break;
        }
        case ef::FillMethod::Vertical: {
            const float y0 = image.fillOrigin == 1 ? 1 - f : 0, y1 = image.fillOrigin == 1 ? 1 : f;
            quad({rect.x, rect.y + rect.height * y0, rect.width, rect.height * (y1 - y0)}, uvAt({0, y0}),
                 uvAt({1, y1}), color);
            break;
        }
        case ef::FillMethod::Radial360: {
            // A fan from the centre, starting at the origin side and sweeping f of a turn.
            static constexpr float kStartAngle[] = {180, 90, 0, 270};  // bottom, right, top, left
            // The clamp keeps an origin outside 0 to 3 from reading past the table.
            const float start = kStartAngle[std::clamp(image.fillOrigin, 0, 3)];
            const float sweep = 360 * f * (image.fillClockwise ? 1.0f : -1.0f);
            const ef::Vector2 half{rect.width * 0.5f, rect.height * 0.5f};
            const ef::Vector2 c = rect.center();
            // A full turn would take 48 steps, so a quarter takes 12 of 7.5 degrees each. At least
            // two are used for a tiny sweep.
            const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 360 * 48)));
            // Gives a border point and its uv: the offset from the centre is first mapped to 0 to
            // 1 across the rect, then to the texture.
            auto at = [&](float deg) {
                const ef::Vector2 p = borderPoint(deg, half);
                return std::make_pair(c + p, uvAt({0.5f + p.x / (2 * half.x), 0.5f + p.y / (2 * half.y)}));
            };
            auto prev = at(start);
            for (int i = 1; i <= steps; ++i) {
                auto next = at(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
                triangle(c, prev.first, next.first, uvAt({0.5f, 0.5f}), prev.second, next.second, color);
                prev = next;
            }
            break;
        }
    }
}

void UiBatcher::addLabel(const std::string& text, const ef::Rect& rect, float size, ef::Color color,
                         ef::TextAnchor align, bool wrap, bool bold, const FontAtlas& font) {
    if (text.empty() || color.a <= 0 || !font.loaded()) return;
    addGlyphs(font.fitted(text, rect, size, align, wrap, bold), color);
}

void UiBatcher::addGlyphs(const FontAtlas::Layout& l, ef::Color color) {
    if (l.quads.empty()) return;
    use(nullptr);
    // A soft drop shade under the letters keeps light text readable over the bright sky; on a
    // dark panel it does not show.
    const float drop = std::max(1.0f, l.size * 0.06f);
    const ef::Color shade{ef::Palette::kShadow.r, ef::Palette::kShadow.g, ef::Palette::kShadow.b,
                          color.a * 0.45f};
    // The shades of the whole text go first, so the shade of one letter cannot fall over its
    // neighbour.
    for (const auto& q : l.quads)
        quad({q.rect.x + drop * 0.5f, q.rect.y - drop, q.rect.width, q.rect.height}, q.uv0, q.uv1, shade);
    for (const auto& q : l.quads) quad(q.rect, q.uv0, q.uv1, color);
}

void UiBatcher::addText(const ef::Text& text, const ef::Rect& rect, float scale, const FontAtlas& font,
                        float alpha) {
    ef::Color c = text.color;
    c.a *= alpha;
    if (text.text.empty() || c.a <= 0 || !font.loaded()) return;
    addGlyphs(labelLayout(text, rect, scale, font), c);
}

// Texts that share a size group use the smallest size found by sizeGroups. A text of 40 pixels in
// a group at 28 starts at 28. One without a group entry goes straight to the fitted layout.
FontAtlas::Layout UiBatcher::labelLayout(const ef::Text& text, const ef::Rect& rect, float scale,
                                         const FontAtlas& font) const {
    float size = text.fontSize * scale;
    bool grouped = false;
    if (!text.sizeGroup.empty()) {
        for (const auto& [group, groupSize] : groupSizes_) {
            if (group != text.sizeGroup) continue;
            size = std::min(size, groupSize);
            grouped = true;
        }
    }
    if (grouped) {
        // At the group's size exactly: on one line, else wrapped; shrinking further only where
        // even that spills (a panel growing in, a press).
        for (bool wrapped : {false, true}) {
            if (wrapped && !text.wrap) break;
            FontAtlas::Layout l = font.layout(text.text, rect, size, text.alignment, wrapped, text.bold);
            if (FontAtlas::inside(l, rect)) return l;
        }
    }
    return font.fitted(text.text, rect, size, text.alignment, text.wrap, text.bold);
}

// Must run before any text is drawn, since a later member of a group can lower the size of an
// earlier one. Members that fit at 30, 24 and 28 all get 24. The rects are measured before the
// press and fade shrinking in build, so those do not change the group's size.
void UiBatcher::sizeGroups(const std::vector<ef::UiInputSystem::Element>& elements, const FontAtlas& font) {
    groupSizes_.clear();
    if (!font.loaded()) return;
    for (const auto& el : elements) {
        const auto* t = el.object->getComponent<ef::Text>();
        if (!t || !t->enabled() || t->sizeGroup.empty() || t->text.empty()) continue;
        const ef::Rect r = el.rect->screenRect();
        // A member scaled to nothing would otherwise drag the whole group down to its size.
        if (r.width < 0.5f || r.height < 0.5f) continue;
        const float size =
            font.fitted(t->text, r, t->fontSize * el.canvas->scaleFactor(), t->alignment, t->wrap, t->bold)
                .size;
        auto it = std::find_if(groupSizes_.begin(), groupSizes_.end(),
                               [&](const auto& g) { return g.first == t->sizeGroup; });
        if (it == groupSizes_.end())
            groupSizes_.emplace_back(t->sizeGroup, size);
        else
            it->second = std::min(it->second, size);
    }
}

// overlaysToo governs rects and textures only; labels are drawn in either case. build passes false
// while a modal is shown.
void UiBatcher::addCommands(const std::vector<ef::UiDraw::Command>& commands, int screenHeight,
                            const FontAtlas& font, bool overlaysToo) {
    for (const auto& c : commands) {
        const ef::Rect r = ef::UiDraw::toScreen(c.rect, screenHeight);
        switch (c.kind) {
            case ef::UiDraw::Command::Kind::Rect:
                if (overlaysToo) addRect(r, c.color, font);
                break;
            case ef::UiDraw::Command::Kind::Texture:
                if (overlaysToo) addSprite(r, c.sprite, c.color, font);
                break;
            case ef::UiDraw::Command::Kind::Label:
                addLabel(c.text, r, c.fontSize, c.color, c.alignment, true, false, font);
                break;
        }
    }
}

// The key's time is carried into shownNext_, which replaces shownSince_ at the end of build. An
// object not asked about in a frame is thus forgotten and fades in anew when it returns.
float UiBatcher::fadeOf(const ef::SceneObject* key, double now) {
    if (!animate_) return 1;
    auto it = shownSince_.find(key);
    // A key seen for the first time starts now, except on a scene's first frame, where it is dated
    // 1000 seconds back so its fade is already over.
    const double since = it != shownSince_.end() ? it->second : sceneStart_ ? now - 1e3 : now;
    shownNext_.emplace(key, since);
    const float t = std::clamp(static_cast<float>(now - since) / UiSkin::kPanelFadeSeconds, 0.0f, 1.0f);
    // Eases in and out: a quarter of the way gives 0.16, halfway 0.5.
    return t * t * (3 - 2 * t);
}

namespace {
// One pixel of slack on each side lets a rect that is off by rounding still count as full screen.
bool covers(const ef::Rect& r, int w, int h) {
    return r.x <= 1 && r.y <= 1 && r.x + r.width >= static_cast<float>(w) - 1 &&
           r.y + r.height >= static_cast<float>(h) - 1;
}

// The button an element belongs to (itself or the nearest above it on its canvas).
const ef::Button* owningButton(const ef::UiInputSystem::Element& el) {
    // A disabled Button component is passed over and the search goes on upwards. The canvas's own
    // object is still tested before the walk stops.
    for (const ef::SceneObject* o = el.object; o; o = o->parent()) {
        if (auto* b = o->getComponent<ef::Button>(); b && b->enabled()) return b;
        if (o == &el.canvas->object()) break;
    }
    return nullptr;
}

// The panel an element fades with: its canvas's direct child it sits under.
const ef::SceneObject* panelOf(const ef::UiInputSystem::Element& el) {
    // With Canvas > Menu > Row > Icon, the elements Icon, Row and Menu all give Menu, so they
    // share one fade and one span.
    const ef::SceneObject* o = el.object;
    while (o->parent() && o->parent() != &el.canvas->object()) o = o->parent();
    return o;
}

// A cover: stretched over its whole canvas (a curtain scaled half shut is still one).
bool coversCanvas(const ef::UiInputSystem::Element& el) {
    const ef::RectTransform& rt = *el.rect;
    return el.object->parent() == &el.canvas->object() && rt.anchorMin == ef::Vector2(0, 0) &&
           rt.anchorMax == ef::Vector2(1, 1) && rt.sizeDelta == ef::Vector2(0, 0);
}

// Scaling position and size about one shared point keeps the parts of a button or panel together.
// A rect at x 100, 200 wide, scaled by 0.9 about x 200 moves to 110 and is 180 wide.
ef::Rect shrunk(const ef::Rect& r, ef::Vector2 about, float k) {
    return {about.x + (r.x - about.x) * k, about.y + (r.y - about.y) * k, r.width * k, r.height * k};
}
}  // namespace

void UiBatcher::build(ef::Engine& engine, const FontAtlas& font, int screenWidth, int screenHeight,
                      bool animate) {
    clear();
    animate_ = animate;
    // Unscaled time keeps the fades at their own pace while the time scale is lowered.
    const double now = ef::Time::unscaledTime();
    // What a scene shows on its first frame is there at once: a new scene as a whole comes up
    // out of the dark instead (not the first one: the launch has its splash).
    sceneStart_ = false;
    if (const ef::Scene* scene = &engine.scenes().active(); scene != scene_) {
        sceneSince_ = scene_ ? now : now - UiSkin::kSceneFadeSeconds;
        scene_ = scene;
        sceneStart_ = true;
        // These are keyed by object address or hold the old scene's vertices. Kept, they would
        // leave ghosts of the old scene, or match a new object at a reused address.
        shownSince_.clear();
        lastSpans_.clear();
        ghosts_.clear();
    }
    spans_.clear();
    shownNext_.clear();
    const auto elements = ef::UiInputSystem::visibleElements(engine);
    const bool modal = ef::UiInputSystem::modalShown(elements);
    sizeGroups(elements, font);
    if (animate_) {
        // markDrawn enters this frame's panels in spans_, and keepGhosts takes any panel of last
        // frame missing there as gone. Both come before the loop, which already places ghosts
        // between the panels.
        markDrawn(elements);
        keepGhosts(now);
    }
    bool listDrawn = false;
    const ef::SceneObject* lastPanel = nullptr;
    for (const auto& el : elements) {
        // Noted at each change of order, before anything of that order is drawn, for
        // firstVertexAbove to look up.
        if (orderStarts_.empty() || orderStarts_.back().sortingOrder != el.canvas->sortingOrder)
            orderStarts_.push_back({el.canvas->sortingOrder, vertices_.size()});
        // The view's overlays go over the HUD and under the modal panels.
        if (!listDrawn && el.canvas->sortingOrder >= ef::Canvas::kModalOrder) {
            addCommands(ef::UiDraw::commands(), screenHeight, font, !modal);
            listDrawn = true;
        }
        ef::Rect r = el.rect->screenRect();
        // Scaled to nothing (a blink's off phase): no image, and no text wrapped word by word.
        if (r.width < 0.5f || r.height < 0.5f) continue;
        const float scale = el.canvas->scaleFactor();
        const ef::SceneObject* panel = panelOf(el);
        const float panelIn = fadeOf(panel, now);
        // The fades of canvas and panel multiply: both halfway give 0.25.
        const float alpha = fadeOf(&el.canvas->object(), now) * panelIn;
        // A panel coming in grows the last bit to its size, about its centre.
        if (panelIn < 1 && !covers(r, screenWidth, screenHeight)) {
            if (auto* panelRect = panel->getComponent<ef::RectTransform>())
                r = shrunk(r, panelRect->screenRect().center(), 0.92f + 0.08f * panelIn);
        }
        // A panel that left keeps fading out where it was drawn, under what was over it.
        if (animate_ && panel != lastPanel) {
            addGhosts(now, panel);
            lastPanel = panel;
        }
        // Read after addGhosts, so that ghost vertices placed just before this panel's first
        // element do not count into its span.
        const std::size_t firstVertex = vertices_.size();
        const ef::Button* owner = owningButton(el);
        const float pressed = owner ? owner->pressAmount() : 0;
        // Parts shrink about the button's centre, not their own, so picture, icon and caption move
        // as one.
        if (pressed > 0) {
            if (auto* ownerRect = owner->object().getComponent<ef::RectTransform>())
                r = shrunk(r, ownerRect->screenRect().center(), 1 - UiSkin::kPressShrink * pressed);
        }
        // A disabled button's icon and caption fade with it.
        const float dim = owner && !owner->interactable ? owner->disabledColor.a : 1.0f;
        if (auto* img = el.object->getComponent<ef::Image>(); img && img->enabled()) {
            ef::Color tint{1, 1, 1, 1};
            // The state tint goes to the button's own image only. Its children are dimmed through
            // dim instead.
            if (owner && &owner->object() == el.object) tint = owner->currentTint();
            tint.a *= alpha;
            addImage(*img, r, tint, font, scale, covers(r, screenWidth, screenHeight) || coversCanvas(el),
                     owner && &owner->object() == el.object ? pressed : 0);
            ef::Color ic = img->iconColor;
            ic.a *= alpha * dim;
            addIcon(iconRect(r, img->iconPlacement), img->icon, ic, font,
                    ef::Math::eulerAngles(el.object->transform().localRotation).z);
        }
        if (auto* t = el.object->getComponent<ef::Text>(); t && t->enabled())
            addText(*t, r, scale, font, alpha * dim);
        if (animate_) {
            // The panel's first element sets the start and each later one moves the end. Elements
            // at 600 to 612 and 612 to 660 leave a span of 600 to 660.
            Span& span = spans_[panel];
            if (span.first == Span::kNone) span.first = firstVertex;
            span.end = vertices_.size();
        }
    }
    // Taken before the late draw list, the remaining ghosts and the focus ring, so those lie
    // beyond every canvas for firstVertexAbove.
    canvasesEnd_ = vertices_.size();
    if (!listDrawn) addCommands(ef::UiDraw::commands(), screenHeight, font, !modal);
    // Draws the ghosts that no panel still shown had lain over.
    if (animate_) addGhosts(now, nullptr);
    addFocusRing(engine, font);
    // Done on every frame, animated or not. Without animation fadeOf records nothing, so the times
    // are emptied.
    shownSince_.swap(shownNext_);
    if (animate_) {
        // Must come before the scene's dark cover is added, as it copies the vertex list.
        endGhosts();
        // A new scene comes up out of the dark.
        const float t = static_cast<float>(now - sceneSince_) / UiSkin::kSceneFadeSeconds;
        if (t < 1) {
            const ef::Color night = ef::Palette::kNight;
            addRect({0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)},
                    {night.r, night.g, night.b, 1 - t * t * (3 - 2 * t)}, font);
        }
    }
}

// Drawn after the canvases, so the ring lies over them. It follows the button's press but not a
// panel's growing in.
void UiBatcher::addFocusRing(ef::Engine& engine, const FontAtlas& font) {
    auto* focus = engine.findSystem<ef::UiFocus>();
    const ef::Button* b = focus && focus->highlightShown() ? focus->focused() : nullptr;
    auto* rt = b && b->isActiveAndEnabled() ? b->getComponent<ef::RectTransform>() : nullptr;
    if (!rt || !rt->canvas()) return;
    const float scale = rt->canvas()->scaleFactor();
    ef::Rect r = rt->screenRect();
    if (const float pressed = b->pressAmount(); pressed > 0)
        r = shrunk(r, r.center(), 1 - UiSkin::kPressShrink * pressed);
    // Clear of the button's own rim by a gap, its corners following the button's.
    const float width = std::max(3.0f, ef::UiFocus::kRingWidth * scale);
    // The ring's outer edge lies a gap plus the ring's width outside the button. The gap is 4 at
    // scale 1 and never under 2, and the radius grows by the same amount to keep the corners
    // parallel.
    const float out = std::max(2.0f, 4.0f * scale) + width;
    const float radius = UiSkin::of({r.width, r.height}, {1, 1, 1, 1}, scale).radius + out;
    const ef::Rect ring{r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
    const ef::Vector2 half{ring.width * 0.5f, ring.height * 0.5f};
    // The fill is fully transparent, leaving the border. addPanel would return at once for such a
    // fill, so shapeQuad is called directly.
    ef::Color clear = ef::UiFocus::kRingColor;
    clear.a = 0;
    shapeQuad({ring.x - 1, ring.y - 1, ring.width + 2, ring.height + 2}, ring.center(), half, clear,
              ef::UiFocus::kRingColor, radius, width, 0, ui_shaders::Panel, font);
}

// Uses the same size limit as the loop in build. A panel whose elements have all shrunk to nothing
// is therefore not marked and counts as gone.
void UiBatcher::markDrawn(const std::vector<ef::UiInputSystem::Element>& elements) {
    for (const auto& el : elements) {
        const ef::Rect r = el.rect->screenRect();
        if (r.width >= 0.5f && r.height >= 0.5f) spans_.try_emplace(panelOf(el));
    }
}

void UiBatcher::keepGhosts(double now) {
    // Dropping finished ghosts here also keeps t below 1 in addGhosts.
    std::erase_if(ghosts_, [now](const Ghost& g) { return now - g.since >= UiSkin::kPanelFadeSeconds; });
    // Panels drawn last frame and gone now: their last look stays a moment, fading.
    for (const auto& [key, span] : lastSpans_) {
        // Skips panels that are still there, that drew nothing, or whose span does not fit last
        // frame's vertices.
        if (spans_.count(key) || span.first == Span::kNone || span.end <= span.first ||
            span.end > lastVertices_.size())
            continue;
        Ghost g;
        g.since = now;
        g.vertices.assign(lastVertices_.begin() + static_cast<std::ptrdiff_t>(span.first),
                          lastVertices_.begin() + static_cast<std::ptrdiff_t>(span.end));
        for (const Batch& b : lastBatches_) {
            // Keeps the part of each batch inside the span, counted from the span's start. For a
            // span of 600 to 660, a batch of 588 to 630 becomes first 0, count 30.
            const std::size_t lo = std::max(b.first, span.first), hi = std::min(b.first + b.count, span.end);
            if (lo < hi) g.batches.push_back({b.sprite, lo - span.first, hi - lo});
        }
        // Panels that began after this one ended were drawn over it. They are kept as addresses to
        // compare with, not to follow, since the objects may be gone.
        std::vector<std::pair<std::size_t, const ef::SceneObject*>> above;
        for (const auto& [other, o] : lastSpans_)
            if (o.first != Span::kNone && o.first >= span.end) above.emplace_back(o.first, other);
        std::sort(above.begin(), above.end());
        for (const auto& a : above) g.over.push_back(a.second);
        ghosts_.push_back(std::move(g));
    }
}

// Given a panel, draws the ghosts it used to cover, just before the panel itself; given null,
// draws those left over. The drawn flag keeps a ghost from being added twice in one frame.
void UiBatcher::addGhosts(double now, const ef::SceneObject* panel) {
    for (Ghost& g : ghosts_) {
        if (g.drawn || (panel && std::find(g.over.begin(), g.over.end(), panel) == g.over.end())) continue;
        g.drawn = true;
        const float t = static_cast<float>(now - g.since) / UiSkin::kPanelFadeSeconds;
        const float k = 1 - t * t * (3 - 2 * t);
        for (const Batch& b : g.batches) {
            use(b.sprite);
            for (std::size_t i = b.first; i < b.first + b.count; ++i) {
                // The fade is applied to a copy. Scaling the stored vertices would compound it
                // from frame to frame.
                Vertex v = g.vertices[i];
                v.a *= k;
                v.border[3] *= k;
                vertices_.push_back(v);
            }
            batches_.back().count += b.count;
        }
    }
}

void UiBatcher::endGhosts() {
    for (Ghost& g : ghosts_) g.drawn = false;
    // The spans index into lastVertices_, so spans, vertices and batches must be replaced
    // together, from the same frame.
    lastSpans_.swap(spans_);
    // What is drawn now, before the scene's fade, is what a panel leaving next frame looks like.
    lastVertices_ = vertices_;
    lastBatches_ = batches_;
}
