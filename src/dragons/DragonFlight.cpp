/*
 * Steers a dragon along its waypoints and handles its animator state and breath sound. beginPath
 * sets the first target, then on each tick followPath switches targets on arrival and fly moves
 * the dragon, both sharing currentTarget and the two stop flags.
 */
#include "dragons/DragonFlight.hpp"

#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/scene/Transform.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"

void DragonFlight::beginPath() {
    pathCount = 0;
    stopMoving = false;
    stopRotating = false;
    // An empty path leaves no target, so onCourse is false and followPath does nothing.
    currentTarget = path.empty() ? ef::Ref<ef::SceneObject>() : path.front();
}

bool DragonFlight::onCourse() const {
    return currentTarget && !(GameUI::instance && GameUI::instance->gameOver);
}

bool DragonFlight::followPath(const ef::Transform& t) {
    if (!currentTarget) return false;
    const float d = ef::Math::distance(t.position(), currentTarget->transform().position());
    // Written as a negation so that a NaN distance counts as not arrived.
    if (!(d < 1.0f)) return false;
    const int last = static_cast<int>(path.size()) - 1;
    // With three waypoints pathCount goes 0, 1, 2 and the next arrival ends the path; with one,
    // the first arrival ends it.
    if (pathCount == 0 && last >= 1) {
        currentTarget = path[1];
        pathCount = 1;
    } else if (pathCount >= last) {
        stopRotating = true;
        stopMoving = true;
        currentTarget = nullptr;
        return true;
    } else {
        ++pathCount;
        currentTarget = path[static_cast<std::size_t>(pathCount)];
    }
    return false;
}

void DragonFlight::fly(ef::Transform& t) const {
    if (!stopMoving) t.setPosition(t.position() + t.forward() * (movingSpeed * ef::Time::deltaTime()));
    const bool over = GameUI::instance && GameUI::instance->gameOver;
    if (!over && !stopRotating && currentTarget) turnTowards(t, currentTarget->transform().position());
}

void DragonFlight::turnTowards(ef::Transform& t, ef::Vector3 to) {
    const ef::Vector3 d = to - t.position();
    // A zero vector cannot be normalized into a direction.
    if (ef::Math::sqrMagnitude(d) <= 0.0f) return;
    const ef::Quaternion goal = ef::Math::lookRotation(glm::normalize(d));
    // Turns by a share of the remaining angle, 6% for a 0.02 second tick, so the turn eases out.
    t.setRotation(ef::Math::slerp(t.rotation(), goal, 3.0f * ef::Time::deltaTime()));
}

void DragonFlight::setState(int value) {
    if (dragonAnimator) dragonAnimator->setInteger("State", value);
}

void DragonFlight::makeDragonBreathSound() {
    if (ef::Prefs::getInt(PrefKeys::SC) != 1) return;
    if (!dragonAudioSource) return;
    dragonAudioSource->clip = dragonBreathSound;
    dragonAudioSource->play();
}

void DragonFlight::makeDragonBreathSoundStop() {
    if (dragonAudioSource) dragonAudioSource->stop();
}
