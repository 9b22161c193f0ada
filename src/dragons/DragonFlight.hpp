#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class Transform;
class Animator;
class AudioSource;
}  // namespace ef

// What every dragon kind shares: it flies forward along its path of waypoints, turning towards
// the next one, and breathes with one sound.
class DragonFlight {
  public:
    float movingSpeed = 10;
    ef::Ref<ef::Animator> dragonAnimator;
    bool startFlying = false;
    ef::Ref<ef::SceneObject> currentTarget;
    float movingTime = 2;
    bool stopMoving = false;
    bool stopRotating = false;
    int pathCount = 0;
    std::vector<ef::Ref<ef::SceneObject>> path;
    bool isDead = false;
    ef::Ref<ef::SceneObject> player;
    int dragonLife = 75;
    ef::AudioClipPtr dragonBreathSound;
    ef::Ref<ef::AudioSource> dragonAudioSource;

    // Only with the sound setting on.
    void makeDragonBreathSound();
    void makeDragonBreathSoundStop();

  protected:
    // Whether the tick flies on: a waypoint to head for and the match not over.
    bool onCourse() const;
    // Back to the first waypoint, free to fly and turn.
    void beginPath();
    // Within a unit of the current waypoint, heads for the next one; true when that was the last,
    // and the dragon then stops flying and turning.
    bool followPath(const ef::Transform& t);
    // Flies forward and turns towards the current waypoint, while the match is on.
    void fly(ef::Transform& t) const;
    static void turnTowards(ef::Transform& t, ef::Vector3 to);
    void setState(int value);
};
