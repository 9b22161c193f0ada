/*
 * Runs a frame by walking two lists: components through hooks_ and subsystems through ordered_.
 * Work that arrives between or during steps, such as application events and destroys, is queued
 * and drained at its own step, so a handler never changes the queue being read. Loops over
 * ordered_ use indices because a call may create a system, which grows and re-sorts that vector.
 * gCurrent names the engine now running; the constructor, destructor and frame save and restore it
 * so engines can nest.
 */
#include "platform/engine/Engine.hpp"

#include <algorithm>

#include "platform/input/Input.hpp"
#include "platform/time/Time.hpp"
#include "platform/time/TimeScaleOwner.hpp"

namespace ef {
namespace {
Engine* gCurrent = nullptr;
}

// Input state is static and shared by the whole process, so creating a nested engine also clears
// what the outer one had been fed.
Engine::Engine(EngineOptions options) : options_(options), previous_(gCurrent) {
    gCurrent = this;
    Time::reset();
    TimeScaleOwner::reset();
    Input::reset();
}

Engine::~Engine() {
    // Scenes go first (their components may still reach systems), then the systems.
    routines_.clear();
    scenes_.reset();
    // Drops routines that were added while the scenes came down.
    routines_.clear();
    // These are raw pointers into systems_, so they go before their owners.
    ordered_.clear();
    systems_.clear();
    gCurrent = previous_;
}

// Needs a living engine, since the pointer is dereferenced unchecked; code that may run without
// one uses currentOrNull.
Engine& Engine::current() { return *gCurrent; }
Engine* Engine::currentOrNull() { return gCurrent; }

void Engine::addSystem(std::type_index t, std::unique_ptr<EngineSystem> s) {
    ordered_.push_back(s.get());
    systems_.emplace(t, std::move(s));
    // Systems with equal order keep their creation order. The sort happens only here, so a system
    // should set its order in its constructor.
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const EngineSystem* a, const EngineSystem* b) { return a->order < b->order; });
}

void Engine::sceneUnloading(Scene& scene) {
    for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->sceneUnloading(scene);
}

template <class Fn>
void Engine::eachComponent(HookLists::Phase phase, Fn&& fn) {
    hooks_.refresh(scenes_.active(), scenes_.survivors());
    hooks_.walk(phase, fn);
}

void Engine::forEachActiveObject(const std::function<void(SceneObject&)>& fn) {
    for (Scene* scene : {&scenes_.active(), &scenes_.survivors()}) {
        const auto& objs = scene->objects();
        // Objects that fn adds are not visited, and the second bound stops the loop if fn makes
        // the list shorter.
        const std::size_t n = objs.size();
        for (std::size_t i = 0; i < n && i < objs.size(); ++i) {
            SceneObject* o = objs[i].get();
            if (o->isLive() && !o->destroyRequested() && o->activeInHierarchy()) fn(*o);
        }
    }
}

void Engine::startPending() {
    hooks_.refresh(scenes_.active(), scenes_.survivors());
    hooks_.walkUnstarted([](Component& c) {
        if (!c.started_ && c.awoken_) {
            // Set before the call, so a walk nested inside start cannot start the component twice.
            c.started_ = true;
            c.start();
        }
    });
}

void Engine::physicsSteps() {
    int steps = 0;
    while (Time::fixedStepOwed()) {
        // With the default limit of 60, sixty steps are simulated; the 61st pass only uses up the
        // time still owed.
        if (++steps > options_.maxPhysicsStepsPerFrame) {
            // Too far behind: drop the debt rather than spiral.
            while (Time::fixedStepOwed()) Time::beginFixedStep();
            break;
        }
        Time::beginFixedStep();
        eachComponent(HookLists::kFixedUpdate, [](Component& c) {
            if (c.started_) c.fixedUpdate();
        });
        const float dt = Time::fixedDeltaTime();
        for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->physicsStep(dt);
        // A separate loop, so every system has finished its step before the first one reports the
        // results.
        for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->afterPhysicsStep();
    }
    Time::endFixedSteps();
}

void Engine::postApplicationPause(bool paused) { appEvents_.push_back({true, paused}); }
void Engine::postApplicationFocus(bool focused) { appEvents_.push_back({false, focused}); }

void Engine::deliverAppEvents() {
    for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->inputEvents();
    if (appEvents_.empty()) return;
    std::vector<AppEvent> events;
    // Events posted by a handler land in the emptied queue and wait for the next frame.
    events.swap(appEvents_);
    for (const AppEvent& ev : events) {
        eachComponent(HookLists::kApplicationEvents, [&](Component& c) {
            if (ev.pause) {
                c.onApplicationPause(ev.value);
            } else {
                c.onApplicationFocus(ev.value);
            }
        });
    }
}

void Engine::tick() {
    eachComponent(HookLists::kUpdate, [](Component& c) {
        // A component created after step 2 has not started yet, so its first update comes after
        // the next frame's startPending.
        if (c.started_) c.update();
    });
    for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->afterTick();
}

void Engine::uiDraw() {
    if (options_.runUiDrawPass) {
        eachComponent(HookLists::kGui, [](Component& c) {
            if (c.started_) c.onGUI();
        });
    }
    if (render_) render_();
}

// An object with no delay is flagged at once, so walks skip it for the rest of the frame and
// repeated requests are ignored. Components and delayed objects keep running until endOfFrame
// finds them due: a delay of 2.5 asked for at time 10 falls due at 12.5, and a negative delay
// counts as zero.
void Engine::scheduleDestroy(Object& target, float delaySeconds) {
    const bool isComponent = dynamic_cast<Component*>(&target) != nullptr;
    if (!isComponent && delaySeconds <= 0) {
        auto& o = static_cast<SceneObject&>(target);
        if (o.destroyRequested_) return;
        o.destroyRequested_ = true;
    }
    destroys_.push_back({target.anchor(), Time::time() + std::max(0.0f, delaySeconds), isComponent});
}

void Engine::endOfFrame() {
    if (destroys_.empty()) return;
    const double now = Time::time();
    std::vector<PendingDestroy> due;
    for (auto& d : destroys_)
        if (d.due <= now + 1e-9) due.push_back(d);
    // Uses the same test as the copy above, so each entry is in exactly one list. Removing them
    // before destroying matters because teardown code may call scheduleDestroy, which appends to
    // destroys_.
    std::erase_if(destroys_, [&](const PendingDestroy& d) { return d.due <= now + 1e-9; });
    for (auto& d : due) {
        auto a = d.target.lock();
        // An earlier entry may already have destroyed this target, for example when a component
        // was requested twice.
        if (!a || !a->target) continue;
        if (d.isComponent) {
            auto* c = static_cast<Component*>(a->target);
            SceneObject& o = c->object();
            o.removeComponent(*c);
        } else {
            auto* o = static_cast<SceneObject*>(a->target);
            o->scene().destroyNow(*o);
        }
    }
}

void Engine::frame(float realDt) {
    Engine* outer = gCurrent;
    gCurrent = this;
    for (std::size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->frameBegin();
    // Latched before the scene load, so new objects already see this frame's input.
    Input::beginFrame();
    Time::beginFrame(realDt);
    scenes_.applyPendingLoad();  // 1
    startPending();              // 2
    physicsSteps();              // 3
    deliverAppEvents();          // 4
    tick();                      // 5
    routines_.resumeDue();       // 6
    uiDraw();                    // 7
    endOfFrame();                // 8
    Input::endFrame();
    gCurrent = outer;
}

}  // namespace ef
