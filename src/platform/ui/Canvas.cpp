/*
 * Works out how many screen pixels one canvas unit takes, by blending the width and height ratios
 * or by taking the smaller one, and asks the engine for its UI input system on waking.
 */
#include "platform/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/UiInputSystem.hpp"

namespace ef {

float Canvas::scaleFactor(float referenceWidth, float referenceHeight, float match, int screenW,
                          int screenH) {
    // Sizes are raised to at least 1, so neither the division nor the log meets a zero.
    const float rw = std::max(1.0f, referenceWidth), rh = std::max(1.0f, referenceHeight);
    const float lw = std::log2(static_cast<float>(std::max(1, screenW)) / rw);
    const float lh = std::log2(static_cast<float>(std::max(1, screenH)) / rh);
    const float m = std::clamp(match, 0.0f, 1.0f);
    // Blending logs lets opposite ratios cancel: twice the width and half the height at match 0.5
    // give exp2(1 + (-1 - 1) * 0.5) = 1, where a plain average of the ratios would give 1.25.
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::shrinkFactor(float referenceWidth, float referenceHeight, int screenW, int screenH) {
    return std::min(static_cast<float>(std::max(1, screenW)) / std::max(1.0f, referenceWidth),
                    static_cast<float>(std::max(1, screenH)) / std::max(1.0f, referenceHeight));
}

float Canvas::scaleFactor() const {
    if (screenMatch == ScreenMatch::Shrink)
        return shrinkFactor(referenceWidth, referenceHeight, Screen::width(), Screen::height());
    return scaleFactor(referenceWidth, referenceHeight, matchWidthOrHeight, Screen::width(),
                       Screen::height());
}

void Canvas::awake() {
    if (Engine* e = Engine::currentOrNull()) e->system<UiInputSystem>();
}

}  // namespace ef
