/*
 * Works out which UI elements are on screen and turns pointer events into button presses and
 * clicks. visibleElements flattens the canvases of the active scene and the survivors into one
 * bottom-first list, and hitTest reads that list backwards so the topmost element answers first.
 * inputEvents runs hitTest at both press and release and keeps an entry per finger in presses_,
 * which pointerOverButton reads. The modalShown forms share one cover test and differ in how they
 * gather what they test.
 */
#include "platform/ui/UiInputSystem.hpp"

#include <algorithm>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasInputReceiver.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace ef {

namespace {
// A canvas draws only while it and every canvas above it are enabled.
bool canvasShown(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

// A parent is listed before its children, so children draw over it and are hit first. An inactive
// object drops its whole subtree, while one without a RectTransform is left out but its children
// are still visited.
void walk(SceneObject& o, Canvas* canvas, bool isRoot, std::vector<UiInputSystem::Element>& out) {
    if (!o.activeSelf() || o.destroyRequested()) return;
    // A nested canvas sorts on its own: it is walked as a root of its own.
    if (!isRoot && o.getComponent<Canvas>()) return;
    if (auto* rt = o.getComponent<RectTransform>()) out.push_back({&o, rt, canvas});
    for (SceneObject* ch : o.children()) walk(*ch, canvas, false, out);
}

// Nested canvases are collected here as entries of their own, which is why walk must stop at them:
// otherwise their elements would be listed twice.
void collectCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    for (const auto& o : scene.objects()) {
        if (!o->isLive() || o->destroyRequested() || !o->activeInHierarchy()) continue;
        auto* c = o->getComponent<Canvas>();
        if (c && canvasShown(*o)) out.push_back(c);
    }
}

// An image or text takes taps only as a raycastTarget, but an enabled button does so even with no
// graphic of its own.
bool takesTaps(const SceneObject& o) {
    if (auto* img = o.getComponent<Image>(); img && img->enabled() && img->raycastTarget) return true;
    if (auto* txt = o.getComponent<Text>(); txt && txt->enabled() && txt->raycastTarget) return true;
    if (auto* b = o.getComponent<Button>(); b && b->enabled()) return true;
    return false;
}
}  // namespace

std::vector<UiInputSystem::Element> UiInputSystem::visibleElements(Engine& engine) {
    std::vector<Canvas*> canvases;
    collectCanvases(engine.scenes().active(), canvases);
    collectCanvases(engine.scenes().survivors(), canvases);
    // The sort must be stable: canvases of equal sortingOrder keep the order they were collected
    // in, so a survivor's canvas lands above one of the active scene.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Element> out;
    for (Canvas* c : canvases) walk(c->object(), c, true, out);
    return out;
}

Button* UiInputSystem::hitTest(Engine& engine, Vector2 p, bool* blocked) {
    if (blocked) *blocked = false;
    const auto elements = visibleElements(engine);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!takesTaps(*it->object) || !it->rect->screenRect().contains(p)) continue;
        // A canvas whose receiver is disabled is looked through, and the search goes on below it;
        // a canvas with no receiver still takes taps.
        if (auto* r = it->canvas->getComponent<CanvasInputReceiver>(); r && !r->enabled()) continue;
        if (blocked) *blocked = true;
        // The tap goes to the nearest enabled button at or above the element.
        for (SceneObject* o = it->object; o; o = o->parent()) {
            // A disabled button is passed over in favour of one further up. An enabled button that
            // refuses clicks ends the search with null, though blocked is already true.
            if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled())
                return b->acceptsClicks() ? b : nullptr;
            // The climb ends at the element's own canvas, so a tap in a nested canvas does not
            // reach a button outside it.
            if (&it->canvas->object() == o) break;
        }
        return nullptr;
    }
    return nullptr;
}

namespace {
bool modalCover(const SceneObject& o, const RectTransform& rt, const Canvas& canvas) {
    if (canvas.sortingOrder < Canvas::kModalOrder) return false;
    const auto* img = o.getComponent<Image>();
    if (!img || !img->enabled() || !img->raycastTarget || img->color.a <= 0) return false;
    const auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Rect r = rt.screenRect();
    // One pixel of slack at each edge absorbs rounding: on a 1280x720 screen a rect from (1, 1) to
    // (1279, 719) still counts as a cover.
    return r.x <= 1 && r.y <= 1 && r.x + r.width >= w - 1 && r.y + r.height >= h - 1;
}

bool anyModalCover(const Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->isLive() || o->destroyRequested() || !o->activeInHierarchy()) continue;
        const auto* rt = o->getComponent<RectTransform>();
        if (!rt) continue;
        const Canvas* c = rt->canvas();
        if (c && canvasShown(c->object()) && modalCover(*o, *rt, *c)) return true;
    }
    return false;
}
}  // namespace

bool UiInputSystem::modalShown(const std::vector<Element>& elements) {
    for (const Element& el : elements)
        if (modalCover(*el.object, *el.rect, *el.canvas)) return true;
    return false;
}

bool UiInputSystem::modalShown(Engine& engine) {
    return anyModalCover(engine.scenes().active()) || anyModalCover(engine.scenes().survivors());
}

// Hidden objects and disabled canvases are kept on purpose, since they may be shown later. Objects
// created after this call are not in the list until it is built again.
std::vector<Ref<SceneObject>> UiInputSystem::modalCandidates(Engine& engine) {
    std::vector<Ref<SceneObject>> out;
    for (const Scene* scene : {&engine.scenes().active(), &engine.scenes().survivors()}) {
        for (const auto& o : scene->objects()) {
            if (!o->isLive() || o->destroyRequested() || !o->getComponent<Image>()) continue;
            const auto* rt = o->getComponent<RectTransform>();
            const Canvas* c = rt ? rt->canvas() : nullptr;
            if (c && c->sortingOrder >= Canvas::kModalOrder) out.emplace_back(o.get());
        }
    }
    return out;
}

bool UiInputSystem::modalShown(const std::vector<Ref<SceneObject>>& candidates) {
    for (const Ref<SceneObject>& ref : candidates) {
        const SceneObject* o = ref.get();
        // The list may be older than the current state of the scene, so whether each object still
        // exists, is active and covers the screen is tested anew.
        if (!o || o->destroyRequested() || !o->activeInHierarchy()) continue;
        const auto* rt = o->getComponent<RectTransform>();
        const Canvas* c = rt ? rt->canvas() : nullptr;
        if (c && canvasShown(c->object()) && modalCover(*o, *rt, *c)) return true;
    }
    return false;
}

void UiInputSystem::inputEvents() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    // Presses that ended stay known until their touch is gone, so aim code in this frame's
    // tick still sees that the released finger belonged to a button.
    std::erase_if(presses_, [](const auto& kv) {
        // A release is marked further down, after this sweep, so its entry lasts at least until
        // the next call.
        if (!kv.second.ended) return false;
        for (const Touch& t : Input::touches())
            if (t.fingerId == kv.first) return false;
        return true;
    });
    for (const Input::PointerEvent& ev : Input::pointerEvents()) {
        if (ev.down) {
            // A second down for a finger with no release between overwrites its entry, so the old
            // button's pressed look must be cleared first or it would stay.
            if (auto old = presses_.find(ev.fingerId); old != presses_.end() && old->second.button)
                old->second.button->setPressed(false);
            bool blocked = false;
            Button* b = hitTest(*engine, ev.position, &blocked);
            if (b) b->setPressed(true);
            // Stored even when no button was hit, so a press on a plain panel is still known as
            // taken by the UI.
            presses_[ev.fingerId] = Press{Ref<Button>(b), blocked, false};
        } else {
            auto it = presses_.find(ev.fingerId);
            if (it == presses_.end()) continue;
            Press& press = it->second;
            press.ended = true;
            if (Button* b = press.button.get()) {
                // The pressed look goes wherever the release lands; only the click depends on the
                // position.
                b->setPressed(false);
                // A click is a press and release on the same button.
                if (hitTest(*engine, ev.position) == b) b->click();
            }
        }
    }
}

// True for a press that any tap-taking element caught, not just a button. It is decided at the
// press, so sliding on or off the UI afterwards changes nothing.
bool UiInputSystem::pointerOverButton(int fingerId) const {
    auto it = presses_.find(fingerId);
    return it != presses_.end() && it->second.onUi;
}

}  // namespace ef
