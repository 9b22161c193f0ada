/*
 * Moves an object along its own forward axis while turning it a little each tick toward the
 * current way point. A tick in followPath() first picks the step, which may change the target,
 * then moves, then turns toward the target now set. An empty target ends the walk, and goTo()
 * keeps pathCount and currentTarget in step.
 */
#include "frontend/PathFollower.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

void PathFollower::beginPath() {
    pathCount = 0;
    stopMoving = false;
    stopRotating = false;
    if (path.size() < 2) {
        // Nothing to walk between: stand still rather than run off the end of the path.
        ef::Log::write(object().name + ": a path needs at least two way points; standing still");
        currentTarget = nullptr;
        return;
    }
    currentTarget = path[0];
}

void PathFollower::followPath() {
    if (!currentTarget) return;
    if (forward) {
        forwardPath();
    } else if (usesReverseStep()) {
        reversePath();
    }
    manageMoving();
    // The step above may have emptied the target, so it is tested again before use.
    if (currentTarget && mayTurn()) rotateTowards(currentTarget->transform().position());
}

bool PathFollower::targetReached() const {
    return currentTarget &&
           ef::Math::distance(transform().position(), currentTarget->transform().position()) < kReachDistance;
}

void PathFollower::goTo(int index) {
    pathCount = index;
    // An index outside the path leaves the target empty, which stops the walk from the next tick.
    currentTarget = (index >= 0 && index < static_cast<int>(path.size()))
                        ? path[static_cast<std::size_t>(index)]
                        : ef::Ref<ef::SceneObject>();
}

void PathFollower::forwardPath() {
    if (!targetReached()) return;
    // With three points last is 2: reaching 0 leads to 1, reaching 1 leads to 2, and reaching 2
    // calls endOfPath().
    const int last = static_cast<int>(path.size()) - 1;
    if (pathCount == 0) {
        goTo(1);
    } else if (pathCount >= last) {
        endOfPath();
    } else {
        goTo(pathCount + 1);
    }
}

void PathFollower::reversePath() {
    if (!targetReached()) return;
    if (pathCount != 0) {
        goTo(pathCount - 1);
    } else {
        // Back at the first point the walk turns round; point 0 is already reached, so the next
        // target is 1.
        forward = true;
        goTo(1);
    }
}

void PathFollower::manageMoving() {
    if (stopMoving) return;
    transform().translate(ef::Math::forward() * (movingSpeed * ef::Time::deltaTime()), ef::Space::Self);
}

void PathFollower::rotateTowards(ef::Vector3 to) {
    const ef::Vector3 dir = ef::Math::normalizeSafe(to - transform().position());
    // On the point itself there is no direction to look along.
    if (ef::Math::sqrMagnitude(dir) == 0) return;
    const ef::Quaternion goal = ef::Math::lookRotation(dir);
    // A 0.02 s frame covers 0.06 of the turn still left, so the turn slows as it nears its goal.
    transform().setRotation(ef::Math::slerp(transform().rotation(), goal, kTurnRate * ef::Time::deltaTime()));
}
