#include "app/UiBatcher.hpp"

#include <algorithm>
#include <cmath>

#include "app/FontAtlas.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace {
ef::Color mul(ef::Color a, ef::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The point on the rect's border in the direction `degrees` from its centre (0 = up,
// growing clockwise), with its uv.
ef::Vector2 borderPoint(float degrees, ef::Vector2 half) {
    const float a = degrees * ef::Math::kDeg2Rad;
    const ef::Vector2 d{std::sin(a), std::cos(a)};
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return {d.x / m * half.x, d.y / m * half.y};
}
}  // namespace

void UiBatcher::clear() {
    vertices_.clear();
    batches_.clear();
}

void UiBatcher::use(const std::shared_ptr<const ef::Sprite>& sprite) {
    if (batches_.empty() || batches_.back().sprite != sprite)
        batches_.push_back({sprite, vertices_.size(), 0});
}

void UiBatcher::triangle(ef::Vector2 a, ef::Vector2 b, ef::Vector2 c, ef::Vector2 ua, ef::Vector2 ub,
                         ef::Vector2 uc, ef::Color col) {
    vertices_.push_back({a.x, a.y, ua.x, ua.y, col.r, col.g, col.b, col.a});
    vertices_.push_back({b.x, b.y, ub.x, ub.y, col.r, col.g, col.b, col.a});
    vertices_.push_back({c.x, c.y, uc.x, uc.y, col.r, col.g, col.b, col.a});
    batches_.back().count += 3;
}

void UiBatcher::quad(const ef::Rect& r, ef::Vector2 uv0, ef::Vector2 uv1, ef::Color c) {
    const ef::Vector2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height};
    triangle(p0, {p1.x, p0.y}, p1, uv0, {uv1.x, uv0.y}, uv1, c);
    triangle(p0, p1, {p0.x, p1.y}, uv0, uv1, {uv0.x, uv1.y}, c);
}

void UiBatcher::addRect(const ef::Rect& rect, ef::Color color, const FontAtlas& font) {
    if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    use(nullptr);
    const ef::Vector2 w = font.whiteUv();
    quad(rect, w, w, color);
}

void UiBatcher::addSprite(const ef::Rect& rect, const std::shared_ptr<const ef::Sprite>& sprite,
                          ef::Color color, const FontAtlas& font) {
    if (!sprite || sprite->image.width <= 0 || sprite->image.rgba.empty()) {
        addRect(rect, color, font);
        return;
    }
    if (color.a <= 0) return;
    use(sprite);
    // Sprite rows run top to bottom: v = 0 is the top row.
    quad(rect, {0, 1}, {1, 0}, color);
}

void UiBatcher::addImage(const ef::Image& image, const ef::Rect& rectIn, ef::Color tint,
                         const FontAtlas& font) {
    const ef::Color color = mul(image.color, tint);
    if (color.a <= 0) return;
    ef::Rect rect = rectIn;
    const auto& sp = image.sprite;
    const bool hasPicture = sp && sp->image.width > 0 && sp->image.height > 0 && !sp->image.rgba.empty();
    if (image.preserveAspect && hasPicture) {
        const float aspect = static_cast<float>(sp->image.width) / static_cast<float>(sp->image.height);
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
    if (image.type != ef::ImageType::Filled || image.fillAmount >= 1) {
        addSprite(rect, sp, color, font);
        return;
    }
    const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    // Texture corners: uv at the rect's bottom-left and top-right.
    const ef::Vector2 w = font.whiteUv();
    const ef::Vector2 uvBL = hasPicture ? ef::Vector2(0, 1) : w;
    const ef::Vector2 uvTR = hasPicture ? ef::Vector2(1, 0) : w;
    use(hasPicture ? sp : nullptr);
    auto uvAt = [&](ef::Vector2 local01) { return uvBL + (uvTR - uvBL) * local01; };
    switch (image.fillMethod) {
        case ef::FillMethod::Horizontal: {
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
            const float start = kStartAngle[std::clamp(image.fillOrigin, 0, 3)];
            const float sweep = 360 * f * (image.fillClockwise ? 1.0f : -1.0f);
            const ef::Vector2 half{rect.width * 0.5f, rect.height * 0.5f};
            const ef::Vector2 c = rect.center();
            const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(sweep) / 360 * 48)));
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
    const FontAtlas::Layout l = font.layout(text, rect, size, align, wrap, bold);
    if (l.quads.empty()) return;
    use(nullptr);
    for (const auto& q : l.quads) quad(q.rect, q.uv0, q.uv1, color);
}

void UiBatcher::addText(const ef::Text& text, const ef::Rect& rect, float scale, const FontAtlas& font) {
    addLabel(text.text, rect, text.fontSize * scale, text.color, text.alignment, text.wrap, text.bold, font);
}

void UiBatcher::addCommands(const std::vector<ef::UiDraw::Command>& commands, int screenHeight,
                            const FontAtlas& font) {
    for (const auto& c : commands) {
        const ef::Rect r = ef::UiDraw::toScreen(c.rect, screenHeight);
        switch (c.kind) {
            case ef::UiDraw::Command::Kind::Rect:
                addRect(r, c.color, font);
                break;
            case ef::UiDraw::Command::Kind::Texture:
                addSprite(r, c.sprite, c.color, font);
                break;
            case ef::UiDraw::Command::Kind::Label:
                addLabel(c.text, r, c.fontSize, c.color, c.alignment, true, false, font);
                break;
        }
    }
}

void UiBatcher::build(ef::Engine& engine, const FontAtlas& font, int /*screenWidth*/, int screenHeight) {
    clear();
    for (const auto& el : ef::UiInputSystem::visibleElements(engine)) {
        const ef::Rect r = el.rect->screenRect();
        // Scaled to nothing (a blink's off phase): no image, and no text wrapped word by word.
        if (r.width < 0.5f || r.height < 0.5f) continue;
        const float scale = el.canvas->scaleFactor();
        if (auto* img = el.object->getComponent<ef::Image>(); img && img->enabled()) {
            ef::Color tint{1, 1, 1, 1};
            if (auto* b = el.object->getComponent<ef::Button>(); b && b->enabled()) tint = b->currentTint();
            addImage(*img, r, tint, font);
        }
        if (auto* t = el.object->getComponent<ef::Text>(); t && t->enabled()) addText(*t, r, scale, font);
    }
    addCommands(ef::UiDraw::commands(), screenHeight, font);
}
