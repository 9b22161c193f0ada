#include "dragons/DragonMoving.hpp"

#include <algorithm>

#include "dragons/DragonSpawn.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"

void DragonMoving::awake() {
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
}

void DragonMoving::onEnable() {
    pathCount = 0;
    dragonAnimator = object().getComponent<ef::Animator>();
    stopMoving = false;
    stopRotating = false;
    currentTarget = path.empty() ? ef::Ref<ef::SceneObject>() : path.front();
}

void DragonMoving::onDisable() {
    if (fireObject) fireObject->setActive(false);
    setState(0);
}

void DragonMoving::update() {
    if (!currentTarget || isDead) return;
    if (GameUI::instance && GameUI::instance->gameOver) return;
    if (GameManager::instance && GameManager::instance->gamePaused) return;
    managePath();
    manageMoving();
}

bool DragonMoving::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    if (name == "startBreathFire") {
        startBreathFire();
    } else if (name == "makeDragonBreathSoundStop") {
        makeDragonBreathSoundStop();
    } else if (name == "flyHit") {
        flyHit();
    } else if (name == "setDragonDeath") {
        setDragonDeath();
    } else {
        return false;
    }
    return true;
}

void DragonMoving::setState(int value) {
    if (dragonAnimator) dragonAnimator->setInteger("State", value);
}

void DragonMoving::managePath() {
    if (!currentTarget) return;
    const float d = ef::Math::distance(transform().position(), currentTarget->transform().position());
    if (!(d < 1.0f)) return;
    const int last = static_cast<int>(path.size()) - 1;
    if (pathCount == 0 && last >= 1) {
        currentTarget = path[1];
        pathCount = 1;
    } else if (pathCount >= last) {
        stopRotating = true;
        stopMoving = true;
        currentTarget = nullptr;
        setState(7);
        startRoutine(pathReached());
    } else {
        ++pathCount;
        currentTarget = path[static_cast<std::size_t>(pathCount)];
    }
}

void DragonMoving::manageMoving() {
    if (!stopMoving) {
        ef::Transform& t = transform();
        t.setPosition(t.position() + t.forward() * (movingSpeed * ef::Time::deltaTime()));
    }
    const bool over = GameUI::instance && GameUI::instance->gameOver;
    if (!over && !stopRotating && currentTarget) rotateTowards(currentTarget->transform().position());
}

void DragonMoving::rotateTowards(ef::Vector3 to) {
    ef::Transform& t = transform();
    const ef::Vector3 d = to - t.position();
    if (ef::Math::sqrMagnitude(d) <= 0.0f) return;
    const ef::Quaternion goal = ef::Math::lookRotation(glm::normalize(d));
    t.setRotation(ef::Math::slerp(t.rotation(), goal, 3.0f * ef::Time::deltaTime()));
}

ef::Routine DragonMoving::pathReached() {
    co_await ef::waitSeconds(5);
    // A dragon that took its fatal hit while hovering stays out of the path reset.
    if (!isDead && !dying_) {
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

void DragonMoving::makeDragonBreathSound() {
    if (ef::Prefs::getInt(PrefKeys::SC) != 1) return;
    if (!dragonAudioSource) return;
    dragonAudioSource->clip = dragonBreathSound;
    dragonAudioSource->play();
}

void DragonMoving::stopBreathFire() {
    if (dragonAudioSource) dragonAudioSource->stop();
    if (fireObject) fireObject->setActive(false);
}

void DragonMoving::makeDragonBreathSoundStop() {
    if (dragonAudioSource) dragonAudioSource->stop();
}

void DragonMoving::dieAtFatalHit(bool withSound) {
    stopBreathFire();
    setState(5);
    // The seat goes back once, at the first fatal hit, whatever hits follow.
    if (!dying_) {
        dying_ = true;
        if (DragonSpawn::instance) DragonSpawn::instance->availableSeats.push_back(seat);
    }
    currentTarget = nullptr;
    stopMoving = true;
    stopRotating = true;
    if (withSound && SoundManager::instance) SoundManager::instance->makeDragonDeadSound();
}

void DragonMoving::dragonDeath() { dieAtFatalHit(true); }

void DragonMoving::dragonHit(int lf) {
    dragonLife -= lf;
    if (dragonLife > 0) {
        setState(8);
        return;
    }
    dieAtFatalHit(false);
}

void DragonMoving::flyHit() { setState(0); }

void DragonMoving::setDragonDeath() {
    if (isDead) return;  // the fall and the removal are scheduled once
    isDead = true;
    if (DragonSpawn::instance) {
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
    for (;;) {
        ef::Transform& t = transform();
        t.rotate(fallSpeed, ef::Space::Self);
        ef::Vector3 p = t.position();
        p.y -= 5.0f * ef::Time::deltaTime();
        t.setPosition(p);
        co_await ef::nextFrame();
    }
}
