/*
 * Holds one toast text with its end time in unscaled seconds, so it runs out whatever the time
 * scale; nothing clears the text, current() just stops returning it.
 */
#include "platform/ui/Toast.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Text.hpp"

namespace ef {

void Toast::show(const std::string& text, float seconds) {
    Engine* e = Engine::currentOrNull();
    if (!e) return;
    Toast& t = e->system<Toast>();
    t.text_ = text;
    t.until_ = Time::unscaledTime() + seconds;
}

std::string Toast::current() {
    Engine* e = Engine::currentOrNull();
    if (!e) return {};
    const Toast* t = e->findSystem<Toast>();
    if (!t) return {};
    return Time::unscaledTime() < t->until_ ? t->text_ : std::string();
}

void ToastView::update() {
    const std::string now = Toast::current();
    // The label keeps its old text when the toast ends, as the panel is hidden then.
    if (text && !now.empty()) text->text = now;
    if (panel && panel->activeSelf() != !now.empty()) panel->setActive(!now.empty());
}

}  // namespace ef
