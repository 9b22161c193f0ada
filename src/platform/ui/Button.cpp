#include "platform/ui/Button.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/UiFocus.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace ef {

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
    onClick.invoke();
    return true;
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

Button* findButton(const Scene& scene, std::string_view name) {
    Button* fallback = nullptr;
    for (const auto& o : scene.objects()) {
        if (o->name != name || !o->isLive() || o->destroyRequested() || !o->activeInHierarchy()) continue;
        if (auto* b = o->getComponent<Button>()) {
            if (b->enabled()) return b;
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
