/*
 * Moves scene objects and their components between active and inactive, and keeps the hierarchy
 * links that decide this. A change of flag, parent or component list ends in refreshActivation or
 * deactivateHooks, which walk the components first and then the children. The awoken_ and
 * enabledCalled_ flags on a component record which hooks it has had, so walking the same objects
 * twice does not call them twice. Cached activity answers are invalidated before such a walk
 * starts, because the walk reads them.
 */
#include "platform/scene/SceneObject.hpp"

#include <algorithm>

#include "platform/engine/Engine.hpp"
#include "platform/scene/Scene.hpp"

namespace ef {

SceneObject::SceneObject(Scene& scene, std::string n)
    : name(std::move(n)), scene_(&scene), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::computeActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

bool SceneObject::isTemplate() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->template_) return true;
    return false;
}

// Before the object is live only the flag is stored. Switching on under an inactive parent runs no
// enabling hook, since refreshActivation checks the whole chain.
void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    activationChanged();
    if (!live_) return;
    if (on) {
        refreshActivation();
    } else {
        deactivateHooks();
    }
}

void SceneObject::refreshActivation() {
    if (!live_ || destroyRequested_) return;
    if (!activeInHierarchy()) {
        deactivateHooks();
        return;
    }
    // Components may be added by these hooks: walk by index.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_) {
            // Set before the call: an awake() that adds a component re-enters this walk through
            // attach(), and would otherwise be called again.
            c->awoken_ = true;
            c->awake();
        }
        // Read after awake(), so a component that disables itself there gets no onEnable().
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->onEnable();
        } else if (!c->enabled_ && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation();
}

void SceneObject::deactivateHooks() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        // Routines end with their object's activity, and do not come back with it.
        c->stopAllRoutines();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->deactivateHooks();
}

void SceneObject::setParent(SceneObject* p, bool worldPositionStays) {
    // Parenting to itself or to a descendant would close a loop, and the walks along parent_ would
    // not end. A null parent detaches the object.
    if (p == parent_ || p == this || (p && p->isDescendantOf(*this))) return;
    // World values come from the parent chain, so they must be read before the links change.
    const Vector3 pos = transform_.position();
    const Quaternion rot = transform_.rotation();
    const Vector3 scale = transform_.lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    activationChanged();
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // Local scale is the old world scale divided by the new parent's, per axis: 6 under a
        // parent of 2 becomes 3. A zero parent axis keeps the world figure instead of dividing.
        const Vector3 ps = p ? p->transform_.lossyScale() : Vector3(1);
        transform_.localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                 ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    if (live_) refreshActivation();
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes one segment per turn: "a/b" picks the first child named "a", then looks for "b" below it,
// at any depth because it is the last segment. An earlier match is not revisited when a later
// segment fails. An empty path gives null.
SceneObject* SceneObject::findChild(std::string_view path) {
    SceneObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        SceneObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) {
            // A bare name also matches any descendant, depth first.
            if (slash == std::string_view::npos) {
                for (auto* c : cur->children_)
                    if (auto* deep = c->findChild(part)) return deep;
            }
            return nullptr;
        }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : cur;
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->hooks_ = c->hooks();
    components_.push_back(std::move(c));
    structureChanged();
    if (live_ && !destroyRequested_ && activeInHierarchy()) refreshActivation();
}

Component& SceneObject::addComponentCopy(const Component& source) {
    auto c = source.cloneComponent();
    Component& ref = *c;
    // Cleared before attach(), whose refresh would otherwise skip awake() and onEnable() on the
    // copy.
    ref.awoken_ = ref.started_ = ref.enabledCalled_ = false;
    attach(std::move(c));
    return ref;
}

void SceneObject::removeComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    c.stopAllRoutines();
    // A component that was not awoken gets no onDestroy(). The erase below frees the component, so
    // the caller's reference dangles afterwards.
    if (live_ && c.awoken_) c.onDestroy();
    std::erase_if(components_, [&](const auto& p) { return p.get() == &c; });
    structureChanged();
}

bool SceneObject::sendMessage(std::string_view msg, const MessageArg& arg) {
    bool handled = false;
    if (!live_ || !activeInHierarchy()) return false;  // inactive objects hear nothing
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Like the engine the game was designed for, disabled components still receive messages.
        handled = c->onMessage(msg, arg) || handled;
    }
    return handled;
}

bool SceneObject::sendMessageUpwards(std::string_view msg, const MessageArg& arg) {
    bool handled = false;
    // An inactive object answers false without stopping the climb, so active ancestors above it
    // still hear the message.
    for (SceneObject* o = this; o; o = o->parent_) handled = o->sendMessage(msg, arg) || handled;
    return handled;
}

}  // namespace ef
