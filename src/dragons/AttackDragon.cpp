/*
 * Flies an attacking dragon to the end of its path, after which events from its animation clips,
 * routed through onMessage, drive the fire, the recovery from hits and the removal. Starting the
 * fire also starts a routine that ends the match after a wait. Death takes two steps: dragonHit
 * stops the flight and picks the death state, then the setDragonDeath event returns the seat,
 * updates the spawner and destroys the object.
 */
#include "dragons/AttackDragon.hpp"

#include <algorithm>

#include "dragons/DragonEvents.hpp"
#include "dragons/DragonSpawn.hpp"
#include "dragons/DragonStates.hpp"
#include "match/GameUI.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"

namespace {

// Both onMessage and handlesEvent look names up here, so a new clip event needs only an entry in
// this table.
constexpr DragonEvent<AttackDragon> kEvents[] = {
    {"startBreathFire", [](AttackDragon& d) { d.startBreathFire(); }},
    {"shouting", [](AttackDragon& d) { d.shouting(); }},
    {"makeDragonBreathSoundStop", [](AttackDragon& d) { d.makeDragonBreathSoundStop(); }},
    {"flyHit", [](AttackDragon& d) { d.flyHit(); }},
    {"setDragonDeath", [](AttackDragon& d) { d.setDragonDeath(); }},
};

}  // namespace

void AttackDragon::start() {
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
    // Reads path, which must therefore be filled before start runs.
    beginPath();
}

void AttackDragon::update() {
    if (!onCourse()) return;
    managePath();
    manageMoving();
}

bool AttackDragon::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    return runDragonEvent<AttackDragon>(kEvents, *this, name);
}

bool AttackDragon::handlesEvent(std::string_view name) {
    return findDragonEvent<AttackDragon>(kEvents, name);
}

void AttackDragon::managePath() {
    // followPath clears the target when it reports the end, so Hover is set once per path.
    if (!followPath(transform())) return;
    setState(DragonStates::Hover);
}

void AttackDragon::manageMoving() { fly(transform()); }

void AttackDragon::rotateTowards(ef::Vector3 to) { turnTowards(transform(), to); }

void AttackDragon::startBreathFire() {
    if (isDead) return;
    animationState = DragonStates::FireAtPlayer;
    makeDragonBreathSound();
    if (fireObject) fireObject->setActive(true);
    if (breathFire) breathFire->simulate(0.2f);
    if (DragonSpawn::instance) DragonSpawn::instance->playerFireActive();
    startRoutine(dragonKilledPlayer());
}

ef::Routine AttackDragon::dragonKilledPlayer() {
    // Tested before the wait, so a match already over gets no death sound and no second game-over
    // panel.
    if (GameUI::instance && GameUI::instance->gameOver) co_return;
    if (SoundManager::instance) SoundManager::instance->makeplayerDeadSound();
    co_await ef::waitSeconds(4);
    if (GameUI::instance) {
        GameUI::instance->gameOver = true;
        GameUI::instance->showGameOver();
    }
}

// Shows the fire and plays the breath only; unlike startBreathFire it leaves the player unburnt
// and starts no countdown.
void AttackDragon::shouting() {
    makeDragonBreathSound();
    if (fireObject) fireObject->setActive(true);
}

void AttackDragon::stopBreathFire() {
    makeDragonBreathSoundStop();
    if (fireObject) fireObject->setActive(false);
}

void AttackDragon::dragonHit(int lf) {
    // Zero counts as dead: from 75, hits of 25 leave 50, then 25, and the third is fatal.
    dragonLife -= lf;
    stopBreathFire();
    if (dragonLife > 0) {
        setState(DragonStates::Hit);
        return;
    }
    if (SoundManager::instance) SoundManager::instance->makeDragonDeadSound();
    setState(DragonStates::Death);
    currentTarget = nullptr;
    stopRotating = true;
    stopMoving = true;
}

// Goes back to FireAtPlayer once the fire has started, and to the initial 0 before that.
void AttackDragon::flyHit() { setState(animationState); }

void AttackDragon::setDragonDeath() {
    isDead = true;
    if (DragonSpawn* spawn = DragonSpawn::instance) {
        // Only a real attack seat goes back, and never a second time: the landing dragon holds
        // none, and the free list keeps 1-3 once each.
        auto& seats = spawn->availableAttackSeats;
        if (seat >= 1 && seat <= 3 && std::find(seats.begin(), seats.end(), seat) == seats.end())
            seats.push_back(seat);
        // The dragon must leave the list before resetAttack, which hides the blinking text only
        // when the list is empty; the object still exists here, so resetAttack would not drop it
        // as gone.
        auto& list = spawn->totalAttackDragons;
        const ef::SceneObject* self = &object();
        auto it = std::find_if(list.begin(), list.end(),
                               [self](const ef::Ref<ef::SceneObject>& r) { return r.get() == self; });
        if (it != list.end()) list.erase(it);
        spawn->resetAttack();
    }
    ef::destroy(object(), 1);
}
