#pragma once

namespace ef {

class Scene;

// A subsystem the frame calls at fixed points (physics world, animation, particles, audio,
// web requests). Each is created once per engine on first use: Engine::system<T>().
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void frameBegin() {}               // before the pending scene load (web polling)
    virtual void physicsStep(float /*dt*/) {}  // after every component's physics step
    virtual void afterPhysicsStep() {}         // trigger begin/end calls
    virtual void inputEvents() {}              // pointer down/up on colliders
    virtual void afterTick() {}                // animation, particles, audio, after the per-frame ticks
    virtual void sceneUnloading(Scene& /*scene*/) {}
    int order = 0;  // lower runs first
};

}  // namespace ef
