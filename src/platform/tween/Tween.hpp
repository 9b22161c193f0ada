#pragma once
#include <cstddef>

#include "platform/core/Math.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/tween/TweenArgs.hpp"

namespace ef {

// One running tween on a scene object, and the calls that start and stop tweens.
//
// A punch moves a value by the given amount and lets it spring back to where it started within
// "time" seconds. Parameters (TweenArgs):
//   "x", "y", "z" (floats) or "amount" (Vector3): the punch, degrees for rotation, units for scale
//   "time"      seconds per punch (default 1)
//   "delay"     seconds before the first punch (default 0), waited once, not before every loop
//   "islocal"   rotation only: punch the local rotation (default false: the world rotation)
//   "looptype"  "none" (default), "loop" (start again at the end of every punch, for as long as the
//               object lives) or "pingpong" (a punch ends where it began, so it plays like "loop")
//   "easetype"  accepted; a punch follows its own spring curve whatever the ease
//   "ignoretimescale"  count real time instead of game time (default false)
// Tweens are stepped once per frame after the per-frame ticks, hold while their object is
// inactive, and end with it.
class Tween {
  public:
    using Id = unsigned long long;
    enum class Kind { PunchRotation, PunchScale };

    // 0 when nothing was started (the reason is logged).
    static Id punchRotation(SceneObject& target, const TweenArgs& args);
    static Id punchScale(SceneObject& target, const TweenArgs& args);
    // Stops a tween and puts its value back where the punch started.
    static void stop(Id id);
    static void stopAll(const SceneObject& target);
    static std::size_t countOn(const SceneObject& target);

    // The spring of a punch over one cycle u in [0, 1]: 0 at both ends, about 1 at its first
    // (largest) peak near u = 0.1, then smaller swings either way.
    static float punchCurve(float u);

    Id id = 0;
    Kind kind = Kind::PunchScale;
    Ref<SceneObject> target;
    Vector3 amount{0};
    float delay = 0;
    float duration = 1;
    bool local = false;
    bool loop = false;
    bool ignoreTimeScale = false;

    // Advances by dt seconds and applies the value; false once the tween has ended.
    bool step(float dt);
    // Puts the value back where the punch started (no-op before the first punch began).
    void restore();

  private:
    void apply(float u);
    float waited_ = 0;
    float elapsed_ = 0;
    bool begun_ = false;
    Vector3 startEuler_{0};
    Vector3 startScale_{1};
};

}  // namespace ef
