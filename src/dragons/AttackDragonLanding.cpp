/*
 * Brings the movie's dragon down its landing path and then passes the same object to its
 * AttackDragon component. The flight ends in the Land state, and the AttackComplete clip event
 * makes the switch by enabling one component and disabling the other.
 */
#include "dragons/AttackDragonLanding.hpp"

#include "dragons/AttackDragon.hpp"
#include "dragons/DragonEvents.hpp"
#include "dragons/DragonStates.hpp"
#include "match/GameManager.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"

namespace {

constexpr DragonEvent<AttackDragonLanding> kEvents[] = {
    {"AttackComplete", [](AttackDragonLanding& d) { d.AttackComplete(); }},
};

}  // namespace

void AttackDragonLanding::start() {
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
    beginPath();
}

void AttackDragonLanding::update() {
    // Only the target is tested, not the end of the match: after game over the dragon still moves
    // forward, while fly stops turning it.
    if (!currentTarget) return;
    managePath();
    manageMoving();
}

bool AttackDragonLanding::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    return runDragonEvent<AttackDragonLanding>(kEvents, *this, name);
}

bool AttackDragonLanding::handlesEvent(std::string_view name) {
    return findDragonEvent<AttackDragonLanding>(kEvents, name);
}

void AttackDragonLanding::managePath() {
    if (!followPath(transform())) return;
    setState(DragonStates::Land);
    if (SoundManager::instance) SoundManager::instance->makeDragonRoar();  // lands roaring
}

void AttackDragonLanding::manageMoving() { fly(transform()); }

void AttackDragonLanding::rotateTowards(ef::Vector3 to) { turnTowards(transform(), to); }

void AttackDragonLanding::AttackComplete() {
    setState(DragonStates::Fly);
    // Each component has its own DragonFlight data, so AttackDragon goes on with its own path,
    // life and flags, not those of the landing.
    if (auto* attack = object().getComponent<AttackDragon>()) attack->setEnabled(true);
    setEnabled(false);
    if (GameManager::instance) GameManager::instance->playAttackClip1();
}
