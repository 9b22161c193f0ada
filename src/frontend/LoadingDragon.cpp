/*
 * Flies a path, holds at its end in the breath state and leaves for finalMovingTarget when
 * movieCompleted() runs. In between, the animation's messages start and stop the fire. An ordinary
 * dragon leaves as soon as its breath stops; the golden one calls heroDying() instead and stays
 * until the hero's routine calls movieCompleted().
 */
#include "frontend/LoadingDragon.hpp"

#include "frontend/BarbarianLoading.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/SceneObject.hpp"

void LoadingDragon::awake() { beginPath(); }

void LoadingDragon::update() { followPath(); }

bool LoadingDragon::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    // The breathing animation's events.
    if (name == "startBreathFire") {
        startBreathFire();
    } else if (name == "stopBreathFire") {
        stopBreathFire();
    } else if (name == "makeBreathSoundStop") {
        makeBreathSoundStop();
    } else {
        return false;
    }
    return true;
}

bool LoadingDragon::isGolden() const { return object().name == "GoldenDragon"; }

void LoadingDragon::setState(int value) {
    if (auto* animator = getComponent<ef::Animator>()) animator->setInteger("State", value);
}

void LoadingDragon::endOfPath() {
    stopMoving = true;
    stopRotating = true;
    currentTarget = nullptr;
    setState(kBreathState);
}

void LoadingDragon::startBreathFire() {
    makeBreathSound();
    if (fireObject) fireObject->setActive(true);
    if (breathFire) breathFire->simulate(0.2f);
}

void LoadingDragon::stopBreathFire() {
    if (drogonAS) drogonAS->stop();
    if (fireObject) fireObject->setActive(false);
    if (isGolden()) {
        if (MainHero)
            if (auto* hero = MainHero->getComponent<BarbarianLoading>()) hero->heroDying();
    } else {
        movieCompleted();
    }
}

// The two methods do not call each other endlessly: for the golden dragon stopBreathFire() goes to
// the hero and not back here, and for the others this call is skipped.
void LoadingDragon::movieCompleted() {
    // For the golden dragon this only puts the fire out; the hero dies once whatever is asked.
    if (isGolden()) stopBreathFire();
    setState(kFlyState);
    // Undoes the halt made by endOfPath(), which had also cleared the target.
    stopMoving = false;
    stopRotating = false;
    currentTarget = finalMovingTarget;
}

void LoadingDragon::makeBreathSound() {
    if (!drogonAS) return;
    drogonAS->clip = dragonbreathFire;
    drogonAS->play();
}

void LoadingDragon::makeBreathSoundStop() {
    if (drogonAS) drogonAS->stop();
}
