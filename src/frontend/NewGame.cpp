/*
 * Starts two looping tweens on the object as it wakes, one punching its rotation and one its
 * scale; both wait the same myDelay, then each repeats on its own time.
 */
#include "frontend/NewGame.hpp"

#include "platform/scene/SceneObject.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenArgs.hpp"

void NewGame::awake() {
    doAnimation();
    doScale();
}

void NewGame::doAnimation() {
    ef::TweenArgs args;
    // The axis name is itself the argument name, so "y" with an angle of 10 passes y = 10.
    args.set(rotateAxis, rotateAngle)
        .set("delay", myDelay)
        .set("time", rotateSpeed)
        .set("easetype", "pingpong")
        .set("islocal", true)
        .set("looptype", "loop");
    ef::Tween::punchRotation(object(), args);
}

void NewGame::doScale() {
    ef::TweenArgs args;
    args.set("x", -0.3f)
        .set("y", -0.3f)
        .set("z", -0.3f)
        .set("delay", myDelay)
        .set("time", scaleSpeed)
        .set("looptype", "loop");
    ef::Tween::punchScale(object(), args);
}
