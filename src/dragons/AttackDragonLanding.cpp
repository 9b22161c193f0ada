#include "dragons/AttackDragonLanding.hpp"

#include "dragons/AttackDragon.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

void AttackDragonLanding::start() {
    pathCount = 0;
    dragonAnimator = object().getComponent<ef::Animator>();
    dragonAudioSource = object().getComponent<ef::AudioSource>();
    stopMoving = false;
    stopRotating = false;
    currentTarget = path.empty() ? ef::Ref<ef::SceneObject>() : path.front();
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
        if (dragonAnimator) dragonAnimator->setInteger("State", 1);
    } else {
        ++pathCount;
        currentTarget = path[static_cast<std::size_t>(pathCount)];
    }
}

void AttackDragonLanding::manageMoving() {
    if (!stopMoving) {
        ef::Transform& t = transform();
        t.setPosition(t.position() + t.forward() * (movingSpeed * ef::Time::deltaTime()));
    }
    const bool over = GameUI::instance && GameUI::instance->gameOver;
    if (!over && !stopRotating && currentTarget) rotateTowards(currentTarget->transform().position());
}

void AttackDragonLanding::rotateTowards(ef::Vector3 to) {
    ef::Transform& t = transform();
    const ef::Vector3 d = to - t.position();
    if (ef::Math::sqrMagnitude(d) <= 0.0f) return;
    const ef::Quaternion goal = ef::Math::lookRotation(glm::normalize(d));
    t.setRotation(ef::Math::slerp(t.rotation(), goal, 3.0f * ef::Time::deltaTime()));
}

void AttackDragonLanding::AttackComplete() {
    if (dragonAnimator) dragonAnimator->setInteger("State", 0);
    if (auto* attack = object().getComponent<AttackDragon>()) attack->setEnabled(true);
    setEnabled(false);
    if (GameManager::instance) GameManager::instance->playAttackClip1();
}
