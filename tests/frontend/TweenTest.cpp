/*
 * Checks the punch tweens at three levels: the bare curve, single tweens on a scene object, and
 * the pair that NewGame starts. Apart from the curve test, each case starts its tweens, steps
 * frames through the fixture and reads the object's transform or the tween count. Time passes only
 * through those steps, so every measurement continues from where the previous one stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frontend/NewGame.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenArgs.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "support/SceneFixture.hpp"

namespace {

// The sampling loops count time in this step, so they cover the seconds asked for only while
// stepFrames(1) advances by the same amount.
constexpr float kDt = 1.0f / 60.0f;

class TweenTest : public SceneFixture {
  protected:
    ef::SceneObject& object() {
        // Made on first use and then kept, so a test and widestScaleSwing() look at the same
        // object.
        if (!obj_) obj_ = &emptyScene().createObject("Button");
        return *obj_;
    }
    // Largest distance of the object's scale from 1 while stepping `seconds`.
    float widestScaleSwing(float seconds) {
        float widest = 0;
        for (float t = 0; t < seconds; t += kDt) {
            stepFrames(1);
            // Samples after each step and reads x alone; a swing on y or z would go unnoticed.
            widest = std::max(widest, std::abs(object().transform().localScale.x - 1.0f));
        }
        return widest;
    }

  private:
    ef::SceneObject* obj_ = nullptr;
};

TEST(TweenCurve, StartsAndEndsAtRestAndPeaksAtTheAmount) {
    EXPECT_FLOAT_EQ(ef::Tween::punchCurve(0), 0);
    EXPECT_FLOAT_EQ(ef::Tween::punchCurve(1), 0);
    float peak = 0;
    // Takes the absolute value because a punch may swing to either side of rest.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, std::abs(ef::Tween::punchCurve(i / 1000.0f)));
    EXPECT_NEAR(peak, 1.0f, 0.02f);
    EXPECT_LT(std::abs(ef::Tween::punchCurve(0.97f)), 0.01f);  // settled before the end
}

TEST_F(TweenTest, PunchScaleSpringsBackAndEndsWithoutLoop) {
    ef::SceneObject& o = object();
    ASSERT_NE(ef::Tween::punchScale(
                  o, ef::TweenArgs().set("x", -0.3f).set("y", -0.3f).set("z", -0.3f).set("time", 1.0f)),
              0u);
    EXPECT_NEAR(widestScaleSwing(0.5f), 0.3f, 0.02f);
    // Brings the total to about 1.1 s, past the 1 s tween.
    stepSeconds(0.6f);
    EXPECT_EQ(ef::Tween::countOn(o), 0u);
    // Exact equality: the end must restore the scale, not merely come close to it.
    EXPECT_EQ(o.transform().localScale, ef::Vector3(1));
}

TEST_F(TweenTest, DelayHoldsOnceThenLoopRunsForEver) {
    ef::SceneObject& o = object();
    ef::Tween::punchScale(
        o, ef::TweenArgs().set("x", 0.5f).set("delay", 1.0f).set("time", 0.5f).set("looptype", "loop"));
    // 0.98 s is 59 frames, or about 0.983 s, so sampling stops just short of the 1 s delay.
    EXPECT_FLOAT_EQ(widestScaleSwing(0.98f), 0.0f);  // nothing during the delay
    EXPECT_GT(widestScaleSwing(0.5f), 0.4f);
    // Each later cycle swings again right away: no second delay.
    stepSeconds(10.0f);
    // The window is as long as one 0.5 s cycle, so it meets a peak wherever in the cycle it
    // begins.
    EXPECT_GT(widestScaleSwing(0.5f), 0.4f);
    EXPECT_EQ(ef::Tween::countOn(o), 1u);
}

TEST_F(TweenTest, LocalPunchRotationTurnsAboutTheNamedAxisOnly) {
    ef::SceneObject& o = object();
    // Starts from a yaw of 30 so that a z punch leaking into another axis would show in e.y.
    o.transform().setLocalEulerAngles({0, 30, 0});
    ef::Tween::punchRotation(o, ef::TweenArgs().set("z", 10.0f).set("time", 1.0f).set("islocal", true));
    float widestZ = 0;
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        const ef::Vector3 e = o.transform().localEulerAngles();
        EXPECT_NEAR(e.y, 30.0f, 0.01f);
        // Measured as an angle difference, so a reading of 350 counts as 10 and not as a huge
        // swing.
        widestZ = std::max(widestZ, std::abs(ef::Math::deltaAngle(0, e.z)));
    }
    EXPECT_NEAR(widestZ, 10.0f, 0.3f);
    stepSeconds(1.0f);
    // Compares whole rotations, since different Euler triples can describe the same one.
    EXPECT_NEAR(ef::Math::angle(o.transform().localRotation, ef::Math::euler(0, 30, 0)), 0.0f, 0.01f);
}

TEST_F(TweenTest, HoldsWhileInactiveAndEndsWithItsObject) {
    ef::SceneObject& o = object();
    ef::Tween::punchScale(o, ef::TweenArgs().set("x", 0.5f).set("time", 1.0f).set("looptype", "loop"));
    stepFrames(6);
    const ef::Vector3 held = o.transform().localScale;
    o.setActive(false);
    stepFrames(20);
    EXPECT_EQ(o.transform().localScale, held);
    // Reactivated first, so the count below reflects the destruction and not the inactive state.
    o.setActive(true);
    ef::destroy(o);
    stepFrames(2);
    // Asks the system for its total, because o must not be used once destroyed.
    EXPECT_EQ(engine.system<ef::TweenSystem>().running(), 0u);
}

TEST_F(TweenTest, BadParametersAreLoggedAndStillGiveATween) {
    ef::Log::clearRecent();
    ef::SceneObject& o = object();
    ef::Tween::punchScale(o, ef::TweenArgs().set("w", 1.0f).set("time", 0.0f).set("looptype", "bounce"));
    const auto lines = ef::Log::recent();
    auto said = [&](std::string_view part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != l.npos; });
    };
    EXPECT_TRUE(said("unknown parameter 'w'"));
    EXPECT_TRUE(said("too short"));
    EXPECT_TRUE(said("unknown looptype 'bounce'"));
    stepFrames(2);
    EXPECT_EQ(ef::Tween::countOn(o), 0u);  // a too-short punch that does not loop is over at once
}

TEST_F(TweenTest, NewGameWobblesAboutItsAxisAndPulsesTogether) {
    // The fields are set on a template, so the instance already has them when it starts its
    // tweens.
    ef::SceneObject& o = emptyScene().createTemplate("PlayButton");
    NewGame& ng = o.addComponent<NewGame>();
    ng.rotateAxis = "y";
    ng.rotateAngle = 12;
    ng.rotateSpeed = 0.8f;
    ng.scaleSpeed = 0.8f;
    ng.myDelay = 0.25f;
    ef::SceneObject& live = ef::instantiate(o);
    EXPECT_EQ(ef::Tween::countOn(live), 2u);
    float widestYaw = 0, widestShrink = 0;
    for (float t = 0; t < 3.0f; t += kDt) {
        stepFrames(1);
        widestYaw =
            std::max(widestYaw, std::abs(ef::Math::deltaAngle(0, live.transform().localEulerAngles().y)));
        // Signed on purpose: growth beyond 1 gives a negative value and is ignored, while a scale
        // of 0.7 gives 0.3.
        widestShrink = std::max(widestShrink, 1.0f - live.transform().localScale.x);
    }
    EXPECT_NEAR(widestYaw, 12.0f, 0.5f);
    EXPECT_NEAR(widestShrink, 0.3f, 0.02f);
    EXPECT_EQ(ef::Tween::countOn(live), 2u);  // both loop
}

}  // namespace
