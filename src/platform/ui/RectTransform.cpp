/*
 * Computes a UI element's rect from its anchors, pivot and size. canvasRect() recurses through the
 * nearest ancestors with a RectTransform, up to the root canvas if there is one, and screenRect()
 * multiplies the result by that canvas's scale. Nothing is cached, so a change to a parent or the
 * screen shows on the next call.
 */
#include "platform/ui/RectTransform.hpp"

#include "platform/input/Input.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Canvas.hpp"

namespace ef {

namespace {
// The outermost canvas above (or on) `o`: it sets the scale and the full-screen rect.
Canvas* rootCanvasOf(const SceneObject& o) {
    // Later hits overwrite earlier ones on the way up, so a nested canvas does not set the scale.
    Canvas* found = nullptr;
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) found = c;
    return found;
}

Rect fullCanvas(const Canvas* c) {
    const float s = c ? c->scaleFactor() : 1.0f;
    return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}
}  // namespace

Canvas* RectTransform::canvas() const {
    for (const SceneObject* p = &object(); p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::canvasRect() const {
    const SceneObject& self = object();
    Canvas* root = rootCanvasOf(self);
    // The root canvas covers the whole screen whatever its own numbers say.
    if (root && &root->object() == &self) return fullCanvas(root);
    Rect parent = fullCanvas(root);
    // Ancestors without a RectTransform are skipped; if none has one, the full canvas stays the
    // parent.
    for (const SceneObject* p = self.parent(); p; p = p->parent()) {
        if (auto* rt = p->getComponent<RectTransform>()) {
            parent = rt->canvasRect();
            break;
        }
        if (root && p == &root->object()) break;
    }
    const Vector2 pMin{parent.x, parent.y};
    const Vector2 pSize{parent.width, parent.height};
    const Vector2 aMin = pMin + anchorMin * pSize;
    const Vector2 aMax = pMin + anchorMax * pSize;
    const Vector3 ls = self.transform().localScale;
    // Scale changes the size but not pivotPos, so the rect grows about its pivot. At scale 1 in a
    // 1280x720 parent, place({1, 1}, {-20, -20}, {200, 100}) puts the pivot at (1260, 700) and min
    // at (1060, 600).
    const Vector2 size = (aMax - aMin + sizeDelta) * Vector2(ls.x, ls.y);
    const Vector2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const Vector2 min = pivotPos - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
    const Canvas* root = rootCanvasOf(object());
    const float s = root ? root->scaleFactor() : 1.0f;
    const Rect r = canvasRect();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace ef
