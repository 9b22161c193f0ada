/*
 * Runs a button's clicks and works out how pressed it looks. press() adds a hit test before
 * click(), while click() itself checks only acceptsClicks(), so code can click a covered button.
 * The held flag and the time of the last release or click feed pressAmount(). One feedback
 * function, shared by all buttons, runs after the listeners.
 */
#include "platform/ui/Button.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiFocus.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace ef {

namespace {
std::function<void(const Button&)>& clickFeedback() {
    static std::function<void(const Button&)> f;
    return f;
}
}  // namespace

void Button::ClickEvent::invoke() const {
    // A listener may clear or add listeners (or destroy the button): run a copy.
    const auto copy = listeners_;
    for (const auto& fn : copy)
        if (fn) fn();
}

bool Button::acceptsClicks() const {
    return interactable && isActiveAndEnabled() && object().isLive() && !object().destroyRequested();
}

bool Button::click() {
    if (!acceptsClicks()) return false;
    // Stamped before the listeners run, since one of them may destroy this button; it also gives a
    // click made without a held pointer its easing.
    releasedAt_ = Time::unscaledTime();
    const Ref<Button> self(*this);  // a listener may destroy the button
    onClick.invoke();
    if (const auto& f = clickFeedback(); f && self && self->feedback) f(*self);
    return true;
}

bool Button::tappable() const {
    Engine* engine = Engine::currentOrNull();
    auto* rt = getComponent<RectTransform>();
    if (!engine || !rt || !acceptsClicks()) return false;
    return UiInputSystem::hitTest(*engine, rt->screenRect().center()) == this;
}

bool Button::press() { return tappable() && click(); }

void Button::setPressed(bool on) {
    // Only a change from held to released restarts the easing; repeated calls with false leave the
    // time alone.
    if (pressed_ && !on) releasedAt_ = Time::unscaledTime();
    pressed_ = on;
}

float Button::pressAmount() const {
    if (pressed_) return 1;
    if (releasedAt_ < 0) return 0;
    const double since = Time::unscaledTime() - releasedAt_;
    if (since < 0 || since >= kPressSeconds) return 0;
    // 0.04 s after a release this gives 1 - 0.04 / 0.16 = 0.75.
    return 1 - static_cast<float>(since) / kPressSeconds;
}

Color Button::currentTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::awake() {
    if (Engine* e = Engine::currentOrNull()) {
        e->system<UiInputSystem>();
        e->system<UiFocus>();
    }
}

namespace ui {

void setClickFeedback(std::function<void(const Button&)> feedback) { clickFeedback() = std::move(feedback); }

Button* findButton(const Scene& scene, std::string_view name) {
    Button* fallback = nullptr;
    for (const auto& o : scene.objects()) {
        if (o->name != name || !o->isLive() || o->destroyRequested() || !o->activeInHierarchy()) continue;
        if (auto* b = o->getComponent<Button>()) {
            if (b->enabled()) return b;
            // Remembers the first match whose Button is disabled, returned only if no enabled one
            // of that name turns up.
            if (!fallback) fallback = b;
        }
    }
    return fallback;
}

bool pointerOverButton(int fingerId) {
    Engine* e = Engine::currentOrNull();
    if (!e) return false;
    auto* sys = e->findSystem<UiInputSystem>();
    return sys && sys->pointerOverButton(fingerId);
}

}  // namespace ui
}  // namespace ef
