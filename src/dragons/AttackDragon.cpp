#include "dragons/AttackDragon.hpp"

#include <algorithm>

#include "dragons/DragonSpawn.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"

void AttackDragon::start() {
    pathCount = 0;
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
    stopMoving = false;
    stopRotating = false;
    currentTarget = path.empty() ? ef::Ref<ef::SceneObject>() : path.front();
}

void AttackDragon::update() {
    if (!currentTarget) return;
    if (GameUI::instance && GameUI::instance->gameOver) return;
    managePath();
    manageMoving();
}

bool AttackDragon::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    if (name == "startBreathFire") {
        startBreathFire();
    } else if (name == "shouting") {
        shouting();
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

void AttackDragon::setState(int value) {
    if (dragonAnimator) dragonAnimator->setInteger("State", value);
}

void AttackDragon::managePath() {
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
    } else {
        ++pathCount;
        currentTarget = path[static_cast<std::size_t>(pathCount)];
    }
}

void AttackDragon::manageMoving() {
    if (!stopMoving) {
        ef::Transform& t = transform();
        t.setPosition(t.position() + t.forward() * (movingSpeed * ef::Time::deltaTime()));
    }
    const bool over = GameUI::instance && GameUI::instance->gameOver;
    if (!over && !stopRotating && currentTarget) rotateTowards(currentTarget->transform().position());
}

void AttackDragon::rotateTowards(ef::Vector3 to) {
    ef::Transform& t = transform();
    const ef::Vector3 d = to - t.position();
    if (ef::Math::sqrMagnitude(d) <= 0.0f) return;
    const ef::Quaternion goal = ef::Math::lookRotation(glm::normalize(d));
    t.setRotation(ef::Math::slerp(t.rotation(), goal, 3.0f * ef::Time::deltaTime()));
}

void AttackDragon::startBreathFire() {
    if (isDead) return;
    animationState = 9;
    makeDragonBreathSound();
    if (fireObject) fireObject->setActive(true);
    if (breathFire) breathFire->simulate(0.2f);
    if (DragonSpawn::instance) DragonSpawn::instance->playerFireActive();
    startRoutine(dragonKilledPlayer());
}

ef::Routine AttackDragon::dragonKilledPlayer() {
    if (GameUI::instance && GameUI::instance->gameOver) co_return;
    if (SoundManager::instance) SoundManager::instance->makeplayerDeadSound();
    co_await ef::waitSeconds(4);
    if (GameUI::instance) {
        GameUI::instance->gameOver = true;
        GameUI::instance->showGameOver();
    }
}

void AttackDragon::shouting() {
    makeDragonBreathSound();
    if (fireObject) fireObject->setActive(true);
}

void AttackDragon::makeDragonBreathSound() {
    if (ef::Prefs::getInt(PrefKeys::SC) != 1) return;
    if (!dragonAudioSource) return;
    dragonAudioSource->clip = dragonBreathSound;
    dragonAudioSource->play();
}

void AttackDragon::stopBreathFire() {
    if (dragonAudioSource) dragonAudioSource->stop();
    if (fireObject) fireObject->setActive(false);
}

void AttackDragon::makeDragonBreathSoundStop() {
    if (dragonAudioSource) dragonAudioSource->stop();
}

void AttackDragon::dragonHit(int lf) {
    dragonLife -= lf;
    stopBreathFire();
    if (dragonLife > 0) {
        setState(8);
        return;
    }
    if (SoundManager::instance) SoundManager::instance->makeDragonDeadSound();
    setState(5);
    currentTarget = nullptr;
    stopRotating = true;
    stopMoving = true;
}

void AttackDragon::flyHit() { setState(animationState); }

void AttackDragon::setDragonDeath() {
    isDead = true;
    if (DragonSpawn* spawn = DragonSpawn::instance) {
        // Only a real attack seat goes back, and never a second time: the landing dragon holds
        // none, and the free list keeps 1-3 once each.
        auto& seats = spawn->availableAttackSeats;
        if (seat >= 1 && seat <= 3 && std::find(seats.begin(), seats.end(), seat) == seats.end())
            seats.push_back(seat);
        auto& list = spawn->totalAttackDragons;
        const ef::SceneObject* self = &object();
        auto it = std::find_if(list.begin(), list.end(),
                               [self](const ef::Ref<ef::SceneObject>& r) { return r.get() == self; });
        if (it != list.end()) list.erase(it);
        spawn->resetAttack();
    }
    ef::destroy(object(), 1);
}
