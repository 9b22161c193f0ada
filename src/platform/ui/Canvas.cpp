#include "platform/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace ef {

float Canvas::scaleFactor(float referenceWidth, float referenceHeight, float match, int screenW,
                          int screenH) {
    const float rw = std::max(1.0f, referenceWidth), rh = std::max(1.0f, referenceHeight);
    const float lw = std::log2(static_cast<float>(std::max(1, screenW)) / rw);
    const float lh = std::log2(static_cast<float>(std::max(1, screenH)) / rh);
    const float m = std::clamp(match, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
    return scaleFactor(referenceWidth, referenceHeight, matchWidthOrHeight, Screen::width(),
                       Screen::height());
}

void Canvas::awake() {
    if (Engine* e = Engine::currentOrNull()) e->system<UiInputSystem>();
}

}  // namespace ef
