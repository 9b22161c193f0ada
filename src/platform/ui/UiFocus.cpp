#include "platform/ui/UiFocus.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace ef {

namespace {
Vector2 centre(const Button& b) {
    auto* rt = b.getComponent<RectTransform>();
    return rt ? rt->screenRect().center() : Vector2(0);
}

bool pressed(PadButton pad, Key key) { return GamePad::getButtonDown(pad) || Input::getKeyDown(key); }
}  // namespace

std::vector<Button*> UiFocus::reachable(Engine& engine) {
    std::vector<Button*> out;
    for (const auto& e : UiInputSystem::visibleElements(engine)) {
        if (!e.canvas->navigable) continue;
        auto* b = e.object->getComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->acceptsClicks()) continue;
        if (UiInputSystem::hitTest(engine, e.rect->screenRect().center()) != b) continue;
        out.push_back(b);
    }
    std::stable_sort(out.begin(), out.end(), [](const Button* a, const Button* b) {
        const Vector2 pa = centre(*a), pb = centre(*b);
        if (std::fabs(pa.y - pb.y) > 1.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return out;
}

Button* UiFocus::nearestToward(const std::vector<Button*>& among, const Button& from, Vector2 d) {
    const Vector2 c = centre(from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : among) {
        if (b == &from) continue;
        const Vector2 v = centre(*b) - c;
        const float along = v.x * d.x + v.y * d.y;
        if (along <= 1.0f) continue;
        const float across = std::fabs(v.x * d.y - v.y * d.x);
        // Within 60 degrees of the direction the nearest row wins (down from a wide button reaches
        // the pair under it, not the one centred two rows further); beyond that, straight ahead
        // beats nearer but off to the side, and anything in the cone beats everything outside it.
        constexpr float kCone = 1.75f;  // tan(60 degrees)
        constexpr float kOutside = 1e6f;
        const float score =
            across <= kCone * along ? along + 0.5f * across : kOutside + along + 2.0f * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

void UiFocus::inputEvents() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    if (!Input::pointerEvents().empty()) shown_ = false;
    const bool up = pressed(PadButton::DpadUp, Key::Up);
    const bool down = pressed(PadButton::DpadDown, Key::Down);
    const bool left = pressed(PadButton::DpadLeft, Key::Left);
    const bool right = pressed(PadButton::DpadRight, Key::Right);
    const bool next = Input::getKeyDown(Key::Tab);
    const bool press = pressed(PadButton::A, Key::Return);
    // The buttons in reach are looked at only when asked to move or press, or while the ring is
    // shown (a panel opening under it moves the focus into the panel).
    if (!(up || down || left || right || next || press || shown_)) return;
    const std::vector<Button*> reach = reachable(*engine);
    if (reach.empty()) {
        focus_ = nullptr;
        shown_ = false;
        return;
    }
    Button* f = focus_.get();
    if (!f || std::find(reach.begin(), reach.end(), f) == reach.end()) {
        auto first = std::find_if(reach.begin(), reach.end(), [](const Button* b) { return b->focusFirst; });
        f = first != reach.end() ? *first : reach.front();
        focus_ = f;
    }
    if (!(up || down || left || right || next || press)) return;
    if (!shown_ && !press) {
        // The first move only shows where the focus is.
        shown_ = true;
        return;
    }
    shown_ = true;
    if (left || right) {
        if (auto* s = f->getComponent<Slider>()) {
            s->stepBy(right ? 1 : -1);
            return;
        }
        if (auto* t = f->getComponent<Toggle>()) {
            t->setIsOn(right);
            return;
        }
    }
    Vector2 dir(0);
    if (up) dir = {0, 1};
    if (down) dir = {0, -1};
    if (left) dir = {-1, 0};
    if (right) dir = {1, 0};
    if (dir != Vector2(0)) {
        if (Button* n = nearestToward(reach, *f, dir)) focus_ = n;
    } else if (next) {
        auto it = std::find(reach.begin(), reach.end(), f);
        focus_ = (it + 1 == reach.end()) ? reach.front() : *(it + 1);
    } else if (press) {
        f->click();
    }
}

}  // namespace ef
