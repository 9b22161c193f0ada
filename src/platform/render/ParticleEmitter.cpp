/*
 * Simulates particles on the CPU in a capped pool, from birth through motion to removal. Enabling
 * an emitter joins it to the engine's Stepper, whose afterTick calls step with the frame's time;
 * simulate drives the same step directly. Each step ages and moves the live particles first and
 * then pays out births owed by the rate, so newborns do not move until the next step. Emitter and
 * Stepper point at each other, and whichever is destroyed first detaches from the other.
 */
#include "platform/render/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SystemMembers.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace ef {
namespace {

constexpr int kPoolLimit = 100000;  // a typo in maxParticles must not eat the memory
constexpr float kSimulateStep = 1.0f / 30.0f;
constexpr int kSimulateMaxSteps = 1800;  // longer runs take coarser steps

// How far through its life a particle is, 0 to 1.
float lifeFraction(const Particle& p) {
    // A lifetime of zero or less counts as fraction 0, which avoids the division.
    return p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
}

Color mixColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// The link and generator members have copy constructors that copy nothing, so a copy starts
// unregistered and unseeded, though it takes over the live particles and the clock. Copies with
// the same non-zero randomSeed draw the same sequence.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& o) = default;

ParticleEmitter::~ParticleEmitter() {
    if (link_.system) link_.system->remove(*this);
}

void ParticleEmitter::awake() {
    if (!playOnAwake) emitting = false;
}

void ParticleEmitter::onEnable() {
    // Without an engine the emitter joins nothing and advances only through simulate.
    if (Stepper* s = Stepper::current()) s->add(*this);
    if (playOnAwake) {
        elapsed_ = 0;
        emitDebt_ = 0;
    }
}

void ParticleEmitter::onDisable() {
    if (link_.system) link_.system->remove(*this);
}

void ParticleEmitter::play() {
    // Calling this while already playing leaves the clock and the owed births alone.
    if (!isPlaying()) {
        elapsed_ = 0;
        emitDebt_ = 0;
    }
    emitting = true;
}

void ParticleEmitter::stop() { emitting = false; }

void ParticleEmitter::clear() { pool_.clear(); }

bool ParticleEmitter::isPlaying() const { return emitting && (loop || elapsed_ < duration); }

void ParticleEmitter::reserve() {
    const auto cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, kPoolLimit));
    // Lowering maxParticles at run time drops particles from the back of the pool. A negative
    // maximum counts as 0.
    if (pool_.size() > cap) pool_.resize(cap);
    if (pool_.capacity() < cap) pool_.reserve(cap);
}

// The order matters: one advance from zero, then the seed added, then another advance, so that the
// seed is mixed in before the first number is drawn.
void ParticleEmitter::Rng::seed(std::uint32_t s) {
    state = 0;
    next();
    state += s;
    next();
    seeded = true;
}

std::uint32_t ParticleEmitter::Rng::next() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined, while (32 - 0) & 31 gives
    // 0 and the value passes unrotated.
    return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
}

float ParticleEmitter::random01() {
    if (!rng_.seeded)
        rng_.seed(randomSeed != 0 ? randomSeed : static_cast<std::uint32_t>(Random::engine()()));
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<float>(rng_.next() >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::birth() {
    Vector3 where{0};
    Vector3 dir{0, 0, 1};
    if (shape.type == ParticleShape::Type::Sphere) {
        // A uniform height with a uniform angle spreads directions evenly over the sphere. The
        // cube root below does the same for depth; without it births would crowd the centre.
        const float z = random01() * 2.0f - 1.0f;
        const float theta = random01() * 2.0f * Math::kPi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(theta), r * std::sin(theta), z};
        where = dir * (std::max(0.0f, shape.radius) * std::cbrt(random01()));
    } else {
        // A disc across the forward axis; the farther out a particle starts, the wider it
        // leaves, up to the cone's angle at the rim.
        const float theta = random01() * 2.0f * Math::kPi;
        // The square root spreads births evenly by area: a draw of 0.25 gives 0.5, so a quarter of
        // them fall within half the radius, which is a quarter of the disc.
        const float spread = std::sqrt(random01());
        const float radius = std::max(0.0f, shape.radius);
        where = {std::cos(theta) * radius * spread, std::sin(theta) * radius * spread, 0.0f};
        // At an angle of 25 degrees, a particle starting halfway out leaves at 12.5. The tilt uses
        // the fraction and not the distance, so a radius of 0 still sprays a full cone from one
        // point.
        const float tilt = std::clamp(shape.angle, 0.0f, 90.0f) * Math::kDeg2Rad * spread;
        dir = {std::sin(tilt) * std::cos(theta), std::sin(tilt) * std::sin(theta), std::cos(tilt)};
    }
    Particle p;
    p.lifetime = startLifetime;
    // World particles take the transform once, at birth, and then ignore the emitter's movement.
    // Local ones stay in its space and follow it.
    if (simulationSpace == ParticleSimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.transformPoint(where);
        p.velocity = t.transformDirection(dir) * startSpeed;
    } else {
        p.position = where;
        p.velocity = dir * startSpeed;
    }
    pool_.push_back(p);
}

void ParticleEmitter::emit(int n) {
    reserve();
    const auto cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, kPoolLimit));
    for (int i = 0; i < n && pool_.size() < cap; ++i) birth();
}

void ParticleEmitter::step(float dt) {
    // Written as a negated comparison so that NaN is refused along with zero and negative time.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    reserve();
    // Gravity is given in world axes, so local particles need it turned into the emitter's axes to
    // fall the same way.
    const Vector3 g = simulationSpace == ParticleSimulationSpace::World
                          ? gravity
                          : transform().inverseTransformDirection(gravity);
    // Walking backwards means the particle swapped into a freed slot has already been stepped.
    // Walking forwards, it would be skipped for this step.
    for (std::size_t i = pool_.size(); i-- > 0;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (!(p.age < p.lifetime)) {
            // Order does not matter to the renderer: the last one takes the place.
            p = pool_.back();
            pool_.pop_back();
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    if (isPlaying() && rate > 0 && std::isfinite(rate)) {
        // At rate 10 and steps of 0.04 s the debt runs 0.4, 0.8, 1.2: the third step births one
        // and carries 0.2 over.
        emitDebt_ += rate * dt;
        const float whole = std::floor(emitDebt_);
        emitDebt_ -= whole;
        // Limited before the cast, since converting a float too large for int is undefined. Births
        // that find the pool full are not owed later.
        emit(static_cast<int>(std::min(whole, static_cast<float>(kPoolLimit))));
    }
    elapsed_ += dt;
    // Only a looping clock wraps; otherwise it runs past duration, which is what ends isPlaying.
    if (loop && duration > 0 && elapsed_ > duration) elapsed_ = std::fmod(elapsed_, duration);
}

void ParticleEmitter::simulate(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    // Up to 60 seconds run in steps of 1/30 s; 120 seconds take steps of 1/15 s, so the work stays
    // bounded.
    const float chunk = std::max(kSimulateStep, seconds / kSimulateMaxSteps);
    while (seconds > 0) {
        const float dt = std::min(seconds, chunk);
        step(dt);
        seconds -= dt;
    }
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    // With startSize 2 and endSizeScale 0.5, a particle halfway through its life measures 1.5.
    return startSize * (1.0f + (endSizeScale - 1.0f) * lifeFraction(p));
}

Color ParticleEmitter::colorOf(const Particle& p) const {
    return mixColor(startColor, endColor, lifeFraction(p));
}

Vector3 ParticleEmitter::worldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position
                                                             : transform().transformPoint(p.position);
}

// --- Stepper ---

// After animation, whose events may switch emitters on.
ParticleEmitter::Stepper::Stepper() { order = 20; }

ParticleEmitter::Stepper::~Stepper() {
    // Clearing the links keeps emitters that outlive the Stepper from calling into it when they
    // are disabled or destroyed.
    for (ParticleEmitter* e : emitters_)
        if (e) e->link_.system = nullptr;
}

ParticleEmitter::Stepper* ParticleEmitter::Stepper::current() {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return nullptr;
    return &engine->system<Stepper>();
}

void ParticleEmitter::Stepper::add(ParticleEmitter& e) {
    SystemMembers::join(*this, e.link_.system, emitters_, e);
}

void ParticleEmitter::Stepper::remove(ParticleEmitter& e) {
    SystemMembers::leave(*this, e.link_.system, emitters_, e, walking_);
}

std::size_t ParticleEmitter::Stepper::size() const { return SystemMembers::live(emitters_); }

void ParticleEmitter::Stepper::afterTick() {
    const float dt = Time::deltaTime();
    walking_ = true;
    // The count is fixed before the walk, so entries appended during it wait for the next frame.
    // Indexing stays valid if the vector reallocates; null entries are skipped and erased once the
    // walk is over.
    const std::size_t n = emitters_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (ParticleEmitter* e = emitters_[i]) e->step(dt);
    walking_ = false;
    std::erase(emitters_, nullptr);
}

}  // namespace ef
