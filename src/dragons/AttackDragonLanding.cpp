#include "dragons/AttackDragonLanding.hpp"

#include "dragons/AttackDragon.hpp"
#include "match/GameManager.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"

void AttackDragonLanding::start() {
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
    beginPath();
}

void AttackDragonLanding::update() {
    if (!currentTarget) return;
    managePath();
    manageMoving();
}

bool AttackDragonLanding::onMessage(std::string_view name, const ef::MessageArg& /*arg*/) {
    if (name != "AttackComplete") return false;
    AttackComplete();
    return true;
}

void AttackDragonLanding::managePath() {
    if (!followPath(transform())) return;
    setState(1);
    if (SoundManager::instance) SoundManager::instance->makeDragonRoar();  // lands roaring
}

void AttackDragonLanding::manageMoving() { fly(transform()); }

void AttackDragonLanding::rotateTowards(ef::Vector3 to) { turnTowards(transform(), to); }

void AttackDragonLanding::AttackComplete() {
    setState(0);
    if (auto* attack = object().getComponent<AttackDragon>()) attack->setEnabled(true);
    setEnabled(false);
    if (GameManager::instance) GameManager::instance->playAttackClip1();
}
