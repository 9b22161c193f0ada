#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineSystem.hpp"
#include "platform/engine/HookLists.hpp"
#include "platform/routine/RoutineScheduler.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ef {

struct EngineOptions {
    bool runUiDrawPass = true;  // the UI-draw pass also runs headless, so both play the same
    int maxPhysicsStepsPerFrame = 60;
};

// Owns the scenes, the routines and the subsystems, and runs one frame in this order:
//  1. pending scene load replaces the scene (new objects: awake, enable)
//  2. start for components that have not started
//  3. physics steps while scaled time owes one: components' physics step, world step, triggers
//  4. input events: pointer down/up on colliders, application pause and focus
//  5. per-frame tick of every enabled component of every active object (then afterTick systems)
//  6. routines whose wait is over resume
//  7. UI-draw pass, then the app's render callback (player only)
//  8. end of frame: due delayed destroys, destroys requested this frame, load requests
class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& current();
    static Engine* currentOrNull();

    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }

    void frame(float realDt);
    void setRenderCallback(std::function<void()> cb) { render_ = std::move(cb); }

    // Application events, delivered in step 4 of the next frame.
    void postApplicationPause(bool paused);
    void postApplicationFocus(bool focused);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    template <class T>
    T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        addSystem(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T>
    T* findSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Delayed destroys (scaled time) and destroys requested this frame.
    void scheduleDestroy(Object& target, float delaySeconds);
    // Calls fn on every live, active object of the active scene and of the survivors.
    void forEachActiveObject(const std::function<void(SceneObject&)>& fn);
    const EngineOptions& options() const { return options_; }
    void sceneUnloading(Scene& scene);
    // A component is being destroyed: no walk of this frame may reach it.
    void componentGone(const Component& c) { hooks_.forget(c); }

  private:
    void addSystem(std::type_index t, std::unique_ptr<EngineSystem> s);
    void startPending();
    void physicsSteps();
    void deliverAppEvents();
    void tick();
    void uiDraw();
    void endOfFrame();
    template <class Fn>
    void eachComponent(HookLists::Phase phase, Fn&& fn);

    EngineOptions options_;
    HookLists hooks_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> ordered_;
    std::function<void()> render_;
    struct AppEvent {
        bool pause;  // else focus
        bool value;
    };
    std::vector<AppEvent> appEvents_;
    struct PendingDestroy {
        std::weak_ptr<Anchor> target;
        double due;
        bool isComponent;
    };
    std::vector<PendingDestroy> destroys_;
    bool quit_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace ef
