#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

// One live particle, as the renderer draws it: a camera-facing square of `size` units
// centred at `position`, tinted `color`. `position` is in the emitter's simulation space:
// world coordinates for SimulationSpace::World, the emitter's local coordinates for Local
// (ParticleEmitter::worldPosition converts either).
struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};  // units per second, same space as position
    float age = 0;        // seconds since birth
    float lifetime = 1;   // seconds; the particle dies when age reaches it
};

enum class ParticleSimulationSpace { Local, World };

// Where particles are born and which way they leave.
struct ParticleShape {
    enum class Type { Cone, Sphere };
    Type type = Type::Cone;
    float angle = 25;  // Cone: half-angle around the emitter's forward axis, degrees
    float radius = 1;  // Cone: radius of the base disc; Sphere: radius of the ball
};

// A particle system: particles born at `rate` per second (and in bursts by emit), moving at
// startSpeed with gravity, living startLifetime seconds, fading from startColor to endColor.
// Live particles sit in a pool of maxParticles made once; births beyond it are dropped.
// Stepped once per frame after the ticks with the scaled frame time, so time scale 0 freezes
// it. Only while its object is active and the component enabled.
class ParticleEmitter : public ComponentOf<ParticleEmitter> {
  public:
    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter& o);
    ~ParticleEmitter() override;

    // The emission switch: while false no particles are born by rate; the live ones go on
    // to die. play() and stop() set it.
    bool emitting = true;
    bool loop = true;
    float duration = 5;       // seconds of emission per play when not looping
    bool playOnAwake = true;  // false: starts not emitting
    float rate = 10;          // particles per second
    float startLifetime = 2;  // seconds
    float startSpeed = 5;     // units per second
    float startSize = 1;
    float endSizeScale = 1;  // size at death = startSize * endSizeScale
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    Vector3 gravity{0, 0, 0};  // acceleration in world units/s^2 (e.g. {0, -9.81f, 0})
    ParticleShape shape;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Light added onto what is behind (fire, sparks, glow); otherwise blended over it (smoke,
    // dust). Either way each particle is a soft round spot.
    bool additive = false;
    int maxParticles = 1000;
    std::uint32_t randomSeed = 0;  // 0: each emitter draws its seed from the game's Random

    void play();             // emission on; a non-looping emitter starts its duration again
    void stop();             // emission off; live particles live out their lifetime
    void clear();            // removes every live particle
    bool isPlaying() const;  // emitting and, when not looping, within its duration
    bool isAlive() const { return isPlaying() || particleCount() > 0; }
    // Births n particles now (emission switch or not), up to the pool's room.
    void emit(int n);
    // Runs `seconds` of simulation at once (in steps of at most 1/30 s), as that much time
    // passing would: ages, moves, dies and, if emitting, births.
    void simulate(float seconds);

    int particleCount() const { return static_cast<int>(pool_.size()); }
    std::span<const Particle> particles() const { return pool_; }
    Vector3 worldPosition(const Particle& p) const;
    // Size and colour follow from a particle's age; worked out when drawn, not every step.
    float sizeOf(const Particle& p) const;   // edge length, units
    Color colorOf(const Particle& p) const;  // startColor blended toward endColor over the lifetime
    float time() const { return elapsed_; }  // seconds since play

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // The engine side: steps every live emitter once per frame after the ticks.
    class Stepper : public EngineSystem {
      public:
        Stepper();
        ~Stepper() override;
        static Stepper* current();
        void add(ParticleEmitter& e);
        void remove(ParticleEmitter& e);
        std::size_t size() const;
        void afterTick() override;

      private:
        std::vector<ParticleEmitter*> emitters_;
        bool walking_ = false;
    };

  private:
    struct Link {
        Stepper* system = nullptr;
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
    };
    void step(float dt);
    void birth();
    void reserve();
    float random01();

    std::vector<Particle> pool_;
    float elapsed_ = 0;
    float emitDebt_ = 0;  // fractional births carried over between steps
    // Copies draw their own seed, so clones of one template do not move in lockstep.
    // A small generator (PCG32): an emitter rides along on every flying dragon, and a
    // Mersenne Twister's 5 KB of state each spread the flock over many more pages.
    struct Rng {
        std::uint64_t state = 0;
        bool seeded = false;
        void seed(std::uint32_t s);
        std::uint32_t next();
        Rng() = default;
        Rng(const Rng&) {}
        Rng& operator=(const Rng&) { return *this; }
    };
    Rng rng_;
    Link link_;
};

}  // namespace ef
