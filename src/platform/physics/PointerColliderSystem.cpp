/*
 * Works through the pointer events in order: a down that strikes a collider stores finger and
 * object in presses_, and that finger's up takes the entry out again. Entries outlast the call, so
 * the lift may come in a later one.
 */
#include "platform/physics/PointerColliderSystem.hpp"

#include <algorithm>

#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Button.hpp"

namespace ef {

static void tell(SceneObject& o, bool down) {
    // Indexed, with the size read afresh each round, because a handler may add components while
    // this runs.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (down) {
            c->onPointerDown();
        } else {
            c->onPointerUp();
        }
    }
}

void PointerColliderSystem::inputEvents() {
    for (const Input::PointerEvent& ev : Input::pointerEvents()) {
        if (ev.down) {
            if (ui::pointerOverButton(ev.fingerId)) continue;
            Camera* cam = Camera::main();
            if (!cam) continue;
            const Ray ray = cam->screenPointToRay(ev.position);
            RaycastHit hit;
            if (!Physics::raycast(ray.origin, ray.direction, hit, cam->farClip) || !hit.collider) continue;
            SceneObject& o = hit.collider->object();
            presses_.push_back({ev.fingerId, Ref<SceneObject>(&o)});
            tell(o, true);
        } else {
            auto it = std::find_if(presses_.begin(), presses_.end(),
                                   [&](const Press& p) { return p.finger == ev.fingerId; });
            // The press began on a button or struck nothing, so no object is owed an up.
            if (it == presses_.end()) continue;
            // Copied out first, since erase destroys the entry.
            Ref<SceneObject> target = it->object;
            presses_.erase(it);
            if (target && target->activeInHierarchy()) tell(*target, false);
        }
    }
}

}  // namespace ef
