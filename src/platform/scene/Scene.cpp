/*
 * Owns scene objects and takes them through creation, lookup, cloning and destruction. Objects
 * made during a build stay dormant until endBuild() sets them live and then starts activation from
 * the top of each woken tree. Cloning works the same way on a small scale, with a CloneRemap
 * redirecting inner references before activation. Destruction runs the hooks over a whole subtree
 * before it frees anything. Objects sit behind unique_ptr, so raw parent and child pointers stay
 * valid while objects_ grows.
 */
#include "platform/scene/Scene.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/engine/Engine.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ef {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Every component hears onDisable and onDestroy while the whole scene still exists.
    for (auto& o : objects_) {
        if (!o->live_) continue;
        for (auto& c : o->components_) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    for (auto& o : objects_) {
        if (!o->live_) continue;
        for (auto& c : o->components_) {
            c->stopAllRoutines();
            if (c->awoken_) c->onDestroy();
        }
    }
    objects_.clear();
    SceneObject::structureChanged();
}

SceneObject& Scene::createObject(std::string n, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(n)));
    SceneObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    if (!building_ && !o.isTemplate()) o.live_ = true;
    SceneObject::structureChanged();
    return o;
}

SceneObject& Scene::createTemplate(std::string n) {
    SceneObject& o = createObject(std::move(n));
    o.template_ = true;
    // createObject() may just have set the object live. endBuild() passes over templates, so it
    // stays dormant.
    o.live_ = false;
    return o;
}

void Scene::endBuild() {
    building_ = false;
    SceneObject::structureChanged();
    const std::size_t n = objects_.size();
    std::vector<SceneObject*> woken;
    for (std::size_t i = 0; i < n; ++i)
        if (!objects_[i]->live_ && !objects_[i]->isTemplate()) {
            objects_[i]->live_ = true;
            woken.push_back(objects_[i].get());
        }
    // Awake and enable in creation order, roots walking their own children.
    const std::unordered_set<const SceneObject*> wokenSet(woken.begin(), woken.end());
    // If A and its child B both woke, only A is refreshed here and its walk reaches B. A woken
    // child whose parent was live before has no such walk, so it starts its own.
    for (SceneObject* o : woken)
        if (!o->parent_ || !o->parent_->live_ || !wokenSet.count(o->parent_)) o->refreshActivation();
}

// Objects already marked for destruction are hidden from lookups, although they still exist until
// the engine destroys them.
static bool visible(const SceneObject& o) {
    return o.isLive() && !o.destroyRequested() && o.activeInHierarchy();
}

SceneObject* Scene::find(std::string_view n) const {
    for (auto& o : objects_)
        if (o->name == n && visible(*o)) return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view t) const {
    for (auto& o : objects_)
        if (o->tag == t && visible(*o)) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view t) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag == t && visible(*o)) out.push_back(o.get());
    return out;
}

SceneObject* Scene::findAny(std::string_view n) const {
    for (auto& o : objects_)
        if (o->name == n) return o.get();
    return nullptr;
}

std::size_t Scene::liveObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->isLive(); }));
}

static void collectSubtree(SceneObject& o, std::unordered_set<SceneObject*>& out) {
    out.insert(&o);
    for (auto* c : o.children()) collectSubtree(*c, out);
}

// The root is detached first, since its old parent stays behind. Moving a unique_ptr leaves a null
// in objects_, which is swept out after the loop. live_ is not touched, so an object moved during
// a build waits for the destination's endBuild().
void Scene::moveSubtreeTo(SceneObject& root, Scene& dest) {
    if (&dest == this) return;
    root.setParent(nullptr, true);
    std::unordered_set<SceneObject*> subtree;
    collectSubtree(root, subtree);
    for (auto& o : objects_) {
        if (!subtree.count(o.get())) continue;
        o->scene_ = &dest;
        dest.objects_.push_back(std::move(o));
    }
    std::erase_if(objects_, [](const auto& o) { return !o; });
    SceneObject::structureChanged();
}

void Scene::destroyNow(SceneObject& target) {
    std::unordered_set<SceneObject*> subtree;
    collectSubtree(target, subtree);
    // Hooks first, for the whole subtree, while every object still exists.
    std::vector<SceneObject*> order;
    // The set has no order of its own; filtering objects_ gives the hooks the order of the scene's
    // list.
    for (auto& o : objects_)
        if (subtree.count(o.get())) order.push_back(o.get());
    for (SceneObject* o : order) {
        if (!o->live_) continue;
        // The size is read again each round and c is fetched by index, so the loop holds if a hook
        // adds a component.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    for (SceneObject* o : order) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->stopAllRoutines();
            if (o->live_ && c->awoken_) c->onDestroy();
        }
    }
    // The parent keeps a raw pointer, which would dangle once objects_ frees the target.
    if (target.parent_) std::erase(target.parent_->children_, &target);
    target.parent_ = nullptr;
    SceneObject::activationChanged();
    std::erase_if(objects_, [&](const auto& o) { return subtree.count(o.get()) > 0; });
    SceneObject::structureChanged();
}

// --- cloning ---

SceneObject& Scene::cloneInto(const SceneObject& src, SceneObject* parent, CloneRemap& remap,
                              std::vector<SceneObject*>& made) {
    SceneObject& o = createObject(src.name, parent);
    // createObject() sets it live when no build is running, but a clone must stay dormant until
    // its references and pose are set.
    o.live_ = false;
    made.push_back(&o);
    o.tag = src.tag;
    o.layer = src.layer;
    o.active_ = src.active_;
    o.transform().localPosition = src.transform().localPosition;
    o.transform().localRotation = src.transform().localRotation;
    o.transform().localScale = src.transform().localScale;
    remap.map[src.anchor().get()] = o.anchor();
    for (const auto& c : src.components()) {
        Component& copy = o.addComponentCopy(*c);
        remap.map[c->anchor().get()] = copy.anchor();
    }
    for (const auto* child : src.children()) cloneInto(*child, &o, remap, made);
    return o;
}

SceneObject& Scene::instantiateImpl(const SceneObject& source, SceneObject* parent, const Vector3* position,
                                    const Quaternion* rotation) {
    Scene* target = &source.scene();
    if (Engine* e = Engine::currentOrNull()) {
        if (target == &e->scenes().survivors() && source.isTemplate()) target = &e->scenes().active();
    }
    // Build the copy dormant, point references inside it at its own parts, place it, and only
    // then bring it to life, so awake and enable see the final pose.
    CloneRemap remap;
    std::vector<SceneObject*> made;
    // Refs note their copies only while a remap is active, so it is set just around the copying.
    CloneRemap::setActive(&remap);
    // The parent is linked later, so source.children() doesn't change during the walk even when
    // parent lies inside source.
    SceneObject& root = target->cloneInto(source, nullptr, remap, made);
    CloneRemap::setActive(nullptr);
    remap.fixUp();
    root.name = source.name + "(Clone)";
    // The root has no parent yet, so local values are world values here. If a parent is then
    // linked without a position, they count as local to it: a source at x = 1, put under an
    // unrotated, unscaled parent at x = 10, ends at x = 11.
    root.transform().localPosition = position ? *position : source.transform().position();
    root.transform().localRotation = rotation ? *rotation : source.transform().rotation();
    root.transform().localScale = source.transform().lossyScale();
    if (parent) {
        root.parent_ = parent;
        parent->children_.push_back(&root);
        SceneObject::activationChanged();
        if (position) root.transform().setPosition(*position);
        if (rotation) root.transform().setRotation(*rotation);
    }
    // In a scene still being built the clone stays dormant and endBuild() wakes it. Otherwise all
    // its objects go live before activation runs the first hook.
    if (!target->building_) {
        for (SceneObject* m : made) m->live_ = true;
        SceneObject::structureChanged();
        root.refreshActivation();
    }
    return root;
}

SceneObject& instantiate(const SceneObject& source, SceneObject* parent) {
    return Scene::instantiateImpl(source, parent, nullptr, nullptr);
}

SceneObject& instantiate(const SceneObject& source, const Vector3& position, const Quaternion& rotation,
                         SceneObject* parent) {
    return Scene::instantiateImpl(source, parent, &position, &rotation);
}

// Just hands the request to the engine; without an engine it does nothing.
void destroy(SceneObject& o, float delaySeconds) {
    if (Engine* e = Engine::currentOrNull()) e->scheduleDestroy(o, delaySeconds);
}

void destroy(Component& c, float delaySeconds) {
    if (Engine* e = Engine::currentOrNull()) e->scheduleDestroy(c, delaySeconds);
}

}  // namespace ef
