#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Transform.hpp"

namespace ef {

class Scene;

// A node of a scene: name, tag, layer, active flag, place in the hierarchy, components.
// Owned by its Scene; everything else holds Ref<SceneObject>.
class SceneObject : public Object {
  public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const {
        if (activeStamp_ != activationEpoch_) {
            activeCached_ = computeActiveInHierarchy();
            activeStamp_ = activationEpoch_;
        }
        return activeCached_;
    }
    void setActive(bool on);
    // A template is not live: no hook runs on it or its children; instantiate() clones it.
    bool isTemplate() const;
    bool isLive() const { return live_; }
    bool destroyRequested() const { return destroyRequested_; }

    // Changes whenever an object or component comes, goes, comes to life or changes scene, so
    // the frame knows when its lists of hooks to call are out of date.
    static std::uint64_t structureVersion() { return structureVersion_; }
    static void structureChanged() { ++structureVersion_; }
    // Every cached activeInHierarchy answer is stale after an active flag or a parent changes.
    static void activationChanged() { ++activationEpoch_; }
    static std::uint64_t activationEpoch() { return activationEpoch_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    SceneObject* root();
    SceneObject* findChild(std::string_view path);  // "a/b", descendants by name, active or not
    bool isDescendantOf(const SceneObject& other) const;
    bool compareTag(std::string_view t) const { return tag == t; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponentCopy(const Component& source);  // adds a copy of `source`
    void removeComponent(Component& c);                    // now: onDisable, onDestroy, then gone
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Messages by name: to this object's components, or up the parent chain. No receiver is fine.
    bool sendMessage(std::string_view name, const MessageArg& arg = {});
    bool sendMessageUpwards(std::string_view name, const MessageArg& arg = {});

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_) ch->collectInChildren(out, includeInactive);
    }
    // Bring hooks in line with the current active state (awake/enable or disable).
    void refreshActivation();
    void deactivateHooks();
    bool computeActiveInHierarchy() const;

    static inline std::uint64_t structureVersion_ = 0;
    static inline std::uint64_t activationEpoch_ = 1;

    Scene* scene_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool template_ = false;
    bool destroyRequested_ = false;
    bool live_ = false;
    mutable bool activeCached_ = false;
    mutable std::uint64_t activeStamp_ = 0;
};

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace ef
