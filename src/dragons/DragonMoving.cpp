/*
 * Runs a flying dragon through a cycle: it follows its path, hovers at the end, and after a wait
 * asks DragonSpawn for another path, which restarts it by disabling and enabling this component.
 * Clip events reach it through onMessage and start the fire, end the hit state or finish the
 * death. Two flags split the death: dying_ is set at the fatal hit, when the seat is released, and
 * isDead at the later clip event, when the fall and removal begin.
 */
#include "dragons/DragonMoving.hpp"

#include <algorithm>

#include "dragons/DragonEvents.hpp"
#include "dragons/DragonSpawn.hpp"
#include "dragons/DragonStates.hpp"
#include "match/GameManager.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace {

constexpr DragonEvent<DragonMoving> kEvents[] = {
    {"startBreathFire", [](DragonMoving& d) { d.startBreathFire(); }},
    {"makeDragonBreathSoundStop", [](DragonMoving& d) { d.makeDragonBreathSoundStop(); }},
    {"flyHit", [](DragonMoving& d) { d.flyHit(); }},
    {"setDragonDeath", [](DragonMoving& d) { d.setDragonDeath(); }},
};

}  // namespace

void DragonMoving::awake() {
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
}

void DragonMoving::onEnable() {
    dragonAnimator = object().getComponent<ef::Animator>();
    // The spawner puts a dragon on a new path by toggling the component, so path must be replaced
    // before it is enabled again.
    beginPath();
}

void DragonMoving::onDisable() {
    // Half of the path change as well: the toggle clears the fire and the Hover state before the
    // new flight begins.
    if (fireObject) fireObject->setActive(false);
    setState(DragonStates::Fly);
}

void DragonMoving::update() {
    if (isDead || !onCourse()) return;
    if (GameManager::instance && GameManager::instance->gamePaused) return;
    managePath();
    manageMoving();
}

bool DragonMoving::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    return runDragonEvent<DragonMoving>(kEvents, *this, name);
}

bool DragonMoving::handlesEvent(std::string_view name) {
    return findDragonEvent<DragonMoving>(kEvents, name);
}

void DragonMoving::managePath() {
    if (!followPath(transform())) return;
    setState(DragonStates::Hover);
    // A dragon roars as it arrives over its house.
    if (SoundManager::instance) SoundManager::instance->makeDragonRoar();
    // Started once per path, because followPath reports the end only once and then has no target.
    startRoutine(pathReached());
}

void DragonMoving::manageMoving() { fly(transform()); }

void DragonMoving::rotateTowards(ef::Vector3 to) { turnTowards(transform(), to); }

ef::Routine DragonMoving::pathReached() {
    co_await ef::waitSeconds(5);
    // A dragon that took its fatal hit while hovering stays out of the path reset.
    if (!isDead && !dying_) {
        // The breath stops before the reset, since onDisable only hides the fire object and does
        // not stop the sound.
        stopBreathFire();
        if (DragonSpawn::instance) DragonSpawn::instance->dragonReset(object(), seat);
    }
    co_await ef::nextFrame();
}

void DragonMoving::startBreathFire() {
    if (isDead) return;
    makeDragonBreathSound();
    if (fireObject) fireObject->setActive(true);
    if (breathFire) breathFire->simulate(0.2f);
}

void DragonMoving::stopBreathFire() {
    makeDragonBreathSoundStop();
    if (fireObject) fireObject->setActive(false);
}

void DragonMoving::dieAtFatalHit(bool withSound) {
    stopBreathFire();
    setState(DragonStates::Death);
    // The seat goes back once, at the first fatal hit, whatever hits follow.
    if (!dying_) {
        dying_ = true;
        if (DragonSpawn::instance) DragonSpawn::instance->availableSeats.push_back(seat);
    }
    // Without a target onCourse is false, so update no longer moves the dragon and the pending
    // pathReached is held off by dying_.
    currentTarget = nullptr;
    stopMoving = true;
    stopRotating = true;
    if (withSound && SoundManager::instance) SoundManager::instance->makeDragonDeadSound();
}

// Kills whatever life is left, and with the death sound, which a fatal dragonHit does not play.
void DragonMoving::dragonDeath() { dieAtFatalHit(true); }

void DragonMoving::dragonHit(int lf) {
    // Life keeps falling after death, so later hits reach dieAtFatalHit again; dying_ keeps the
    // seat from being returned twice.
    dragonLife -= lf;
    if (dragonLife > 0) {
        setState(DragonStates::Hit);
        return;
    }
    dieAtFatalHit(false);
}

void DragonMoving::flyHit() { setState(DragonStates::Fly); }

void DragonMoving::setDragonDeath() {
    if (isDead) return;  // the fall and the removal are scheduled once
    isDead = true;
    if (DragonSpawn::instance) {
        // Leaving the list now, ahead of the delayed destroy, lets the spawner count the place as
        // free at once.
        auto& list = DragonSpawn::instance->totalDragons;
        const ef::SceneObject* self = &object();
        auto it = std::find_if(list.begin(), list.end(),
                               [self](const ef::Ref<ef::SceneObject>& r) { return r.get() == self; });
        if (it != list.end()) list.erase(it);
    }
    ef::Log::write("Dragon Death");
    startRoutine(dragonFall());
    ef::destroy(object(), 4);
}

ef::Routine DragonMoving::dragonFall() {
    stopBreathFire();
    // The loop has no exit of its own and relies on the removal that setDragonDeath schedules.
    for (;;) {
        ef::Transform& t = transform();
        // fallSpeed is the turn of a frame at 60 frames a second: counted in scaled time, the
        // fall stands still while paused and turns alike at any frame rate.
        t.rotate(fallSpeed * (ef::Time::deltaTime() * 60.0f), ef::Space::Self);
        ef::Vector3 p = t.position();
        // Sinks 5 units a second along world y, whatever the turn: 0.1 for a 0.02 second frame.
        p.y -= 5.0f * ef::Time::deltaTime();
        t.setPosition(p);
        co_await ef::nextFrame();
    }
}
