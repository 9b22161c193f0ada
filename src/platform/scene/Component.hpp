#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Message.hpp"
#include "platform/scene/Object.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class SceneObject;
class Transform;
class Collider;
class Routine;
using RoutineId = unsigned long long;

// A piece of behaviour or data on a scene object. The engine calls the hooks below; each says
// when. Hooks never run on templates (objects that are not live).
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& object() const { return *owner_; }
    bool attached() const { return owner_ != nullptr; }  // put on an object
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    // Disabling calls onDisable (and stops ticks); routines keep running, as on the engine
    // the game was designed for.
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    // Timed sequences hosted by this component: they end when it (or its object) is destroyed
    // or its object is deactivated. Runs synchronously up to its first wait.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // --- hooks ---
    virtual void awake() {}        // once, when the object first becomes live and active; other
                                   // components of the scene may not have been created yet
    virtual void onEnable() {}     // after awake, and on every re-enable
    virtual void onDisable() {}    // component disabled, object deactivated, or before destroy
    virtual void start() {}        // once, before the first tick; every object of the scene exists
    virtual void update() {}       // per-frame tick
    virtual void fixedUpdate() {}  // once per physics step, before the world steps
    virtual void onGUI() {}        // UI-draw pass
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onPointerDown() {}  // pointer went down on this object's collider
    virtual void onPointerUp() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onDestroy() {}
    // Messages by name ("ApplyDamage", animation events). Return true when handled.
    virtual bool onMessage(std::string_view /*name*/, const MessageArg& /*arg*/) { return false; }

    virtual std::unique_ptr<Component> cloneComponent() const = 0;

    // The per-frame hooks this component's class overrides, so the frame walks only those.
    enum Hook : unsigned {
        kHookUpdate = 1u << 0,
        kHookFixedUpdate = 1u << 1,
        kHookGui = 1u << 2,
        kHookApplicationEvents = 1u << 3,
        kAllHooks = (1u << 4) - 1,
    };
    virtual unsigned hooks() const { return kAllHooks; }
    // The physics step looks for colliders among an object's components every step.
    virtual Collider* asCollider() { return nullptr; }

  private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    friend class HookLists;
    SceneObject* owner_ = nullptr;
    static inline std::uint64_t enabledEpoch_ = 0;  // counts setEnabled changes
    unsigned hooks_ = kAllHooks;                    // hooks(), read once when attached
    std::uint32_t walkSlot_ = ~0u;                  // place in the frame's hook lists
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable was the last of onEnable/onDisable called
};

// Every concrete component derives through this, which gives it copy-on-clone.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
  public:
    std::unique_ptr<Component> cloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

    unsigned hooks() const override {
        // A class derived further without its own ComponentOf may override anything.
        if (typeid(*this) != typeid(Derived)) return Component::kAllHooks;
        return kOwnHooks;
    }

  private:
    // A hook not overridden anywhere still names Component's own member.
    static constexpr unsigned kOwnHooks =
        (std::is_same_v<decltype(&Derived::update), void (Component::*)()> ? 0u : Component::kHookUpdate) |
        (std::is_same_v<decltype(&Derived::fixedUpdate), void (Component::*)()>
             ? 0u
             : Component::kHookFixedUpdate) |
        (std::is_same_v<decltype(&Derived::onGUI), void (Component::*)()> ? 0u : Component::kHookGui) |
        (std::is_same_v<decltype(&Derived::onApplicationPause), void (Component::*)(bool)> &&
                 std::is_same_v<decltype(&Derived::onApplicationFocus), void (Component::*)(bool)>
             ? 0u
             : Component::kHookApplicationEvents);
};

}  // namespace ef
