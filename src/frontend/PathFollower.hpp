#pragma once
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
}

// The way the story's and the village's walkers follow a path of way points: nose first along
// their own forward axis, steering toward the way point being walked to, which counts as reached
// within 1 unit. What happens at the last way point is each walker's own.
class PathFollower : public ef::Component {
  public:
    float movingSpeed = 5;
    ef::Ref<ef::SceneObject> currentTarget;  // empty: no movement at all
    std::vector<ef::Ref<ef::SceneObject>> path;
    bool stopMoving = false;
    bool stopRotating = false;
    int pathCount = 0;
    bool forward = true;

    static constexpr float kReachDistance = 1.0f;
    static constexpr float kTurnRate = 3.0f;  // slerp factor per second of frame time

    void manageMoving();
    void forwardPath();
    void rotateTowards(ef::Vector3 to);

  protected:
    // On creation: back to the first way point.
    void beginPath();
    // One tick of the walk: step (forward, or reverse when allowed), move, turn.
    void followPath();
    void reversePath();
    bool targetReached() const;
    void goTo(int index);

    virtual void endOfPath() = 0;
    virtual bool usesReverseStep() const { return true; }
    virtual bool mayTurn() const { return !stopRotating; }
};
