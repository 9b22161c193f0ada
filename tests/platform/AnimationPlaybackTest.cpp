#include <gtest/gtest.h>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

namespace {

// A clip that holds the child "wing" at x = `x` and rotates it `yaw` degrees over its length.
ef::AnimationClipPtr pose(const char* name, float x, float length = 1.0f, bool loop = false) {
    auto clip = ef::AnimationClip::make(name, length, loop);
    clip->position("wing", 0.0f, {x, 0, 0}).position("wing", length, {x, 0, 0});
    return clip;
}

class AnimationPlaybackTest : public SceneFixture {
  protected:
    ef::SceneObject& obj = emptyScene().createObject("rig");
    ef::SceneObject& wing = scene().createObject("wing", &obj);
    float wingX() const { return wing.transform().localPosition.x; }
};

TEST_F(AnimationPlaybackTest, KeysDriveTheNamedChildBetweenKeyframes) {
    auto clip = ef::AnimationClip::make("flap", 2.0f);
    clip->position("wing", 0.0f, {0, 0, 0}).position("wing", 2.0f, {4, 0, 0});
    clip->rotation("wing", 0.0f, {0, 0, 0}).rotation("wing", 2.0f, {0, 270, 0});  // past 180 by Euler keys
    auto& p = obj.addComponent<ef::ClipPlayer>();
    p.addClip(clip);
    stepSeconds(1.0f);
    EXPECT_NEAR(wingX(), 2.0f, 0.05f);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 135.0f, 2.0f);
    stepSeconds(2.0f);
    EXPECT_NEAR(wingX(), 4.0f, 1e-4f);
    EXPECT_NEAR(wing.transform().localEulerAngles().y, 270.0f, 0.1f);
    EXPECT_FLOAT_EQ(obj.transform().localPosition.x, 0.0f);  // untouched: no track for it
}

TEST_F(AnimationPlaybackTest, NonLoopingClipHoldsNormalisedTimeOneAfterItsEnd) {
    auto& p = obj.addComponent<ef::ClipPlayer>();
    p.playAutomatically = false;
    p.addClip(pose("Idle", 0, 1.0f, true));
    p.addClip(pose("Bolt", 1, 1.0f));
    p.defaultClip = "Bolt";
    ASSERT_TRUE(p.crossFade("Bolt", 0.5f));
    stepSeconds(0.5f);
    EXPECT_NEAR(p.normalizedTime("Bolt"), 0.5f, 0.02f);
    EXPECT_TRUE(p.isPlaying("Bolt"));
    stepFrames(2, 1 / 3.0f);  // long frames straight past the end
    EXPECT_FLOAT_EQ(p.normalizedTime("Bolt"), 1.0f);
    EXPECT_FALSE(p.isPlaying("Bolt"));
    // Keeping the current clip going every frame does not rewind an ended one...
    p.play();
    stepFrames(1);
    EXPECT_FLOAT_EQ(p.normalizedTime("Bolt"), 1.0f);
    // ...but playing it by name starts it over, and stop() rewinds.
    p.play("Bolt");
    EXPECT_FLOAT_EQ(p.normalizedTime("Bolt"), 0.0f);
    stepSeconds(0.25f);
    EXPECT_NEAR(p.normalizedTime("Bolt"), 0.25f, 0.02f);
    p.stop();
    EXPECT_FLOAT_EQ(p.normalizedTime("Bolt"), 0.0f);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(AnimationPlaybackTest, ClipCrossFadeBlendsThenEndsOnTheNewClip) {
    auto& p = obj.addComponent<ef::ClipPlayer>();
    p.addClip(pose("Idle", 0, 1.0f, true));
    p.addClip(pose("Run", 10, 1.0f, true));
    stepFrames(2);
    EXPECT_NEAR(wingX(), 0.0f, 1e-4f);
    p.crossFade("Run", 0.5f);
    p.defaultClip = "Run";
    p.play();  // keeping the current clip going must not cut the fade short
    stepSeconds(0.25f);
    EXPECT_GT(wingX(), 2.0f);
    EXPECT_LT(wingX(), 8.0f);
    stepSeconds(0.5f);
    EXPECT_NEAR(wingX(), 10.0f, 1e-3f);
    EXPECT_FALSE(p.isPlaying("Idle"));
    EXPECT_FLOAT_EQ(p.weight("Run"), 1.0f);
    EXPECT_TRUE(p.isPlaying("Run"));
}

TEST_F(AnimationPlaybackTest, UnknownClipIsRefusedAndPlaybackGoesOn) {
    auto& p = obj.addComponent<ef::ClipPlayer>();
    p.addClip(pose("Idle", 3, 1.0f, true));
    EXPECT_FALSE(p.play("Nope"));
    EXPECT_FALSE(p.crossFade("Nope"));
    stepFrames(1);
    EXPECT_TRUE(p.isPlaying("Idle"));
}

class AnimatorTest : public AnimationPlaybackTest {
  protected:
    ef::Animator& a = obj.addComponent<ef::Animator>();
};

TEST_F(AnimatorTest, IntegerConditionPicksTheStateAndTheDefaultIsTheFirst) {
    a.addState("Fly", pose("fly", 0, 1.0f, true));
    a.addState("Death", pose("death", 5));
    a.addState("Hover", pose("hover", 7, 1.0f, true));
    a.addTransition("Any", "Death", ef::AnimatorCondition::equals("State", 5), 0.0f);
    a.addTransition("Any", "Hover", ef::AnimatorCondition::equals("State", 7), 0.0f);
    a.addTransition("Any", "Fly", ef::AnimatorCondition::equals("State", 0), 0.0f);
    stepFrames(2);
    EXPECT_EQ(a.currentStateName(), "Fly");
    a.setInteger("State", 7);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Hover");
    EXPECT_NEAR(wingX(), 7.0f, 1e-4f);
    a.setInteger("State", 3);  // no state for 3: stays
    stepFrames(3);
    EXPECT_EQ(a.currentStateName(), "Hover");
    a.setInteger("State", 5);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Death");
    EXPECT_EQ(a.getInteger("State"), 5);
    EXPECT_EQ(a.getInteger("Unknown"), 0);
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    a.addState("Idle", pose("idle", 0, 1.0f, true));
    a.addState("Pop", pose("pop", 1, 0.5f));
    a.addTransition("Idle", "Pop", "Set", 0.0f);
    a.addExitTransition("Pop", "Idle", 1.0f, 0.0f);
    stepFrames(2);
    a.setTrigger("Set");
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Pop");
    EXPECT_FALSE(a.getBool("Set"));
    stepSeconds(0.6f);  // the pop plays out and goes back
    EXPECT_EQ(a.currentStateName(), "Idle");
    stepSeconds(1.0f);  // nothing left to pop again
    EXPECT_EQ(a.currentStateName(), "Idle");
    a.setTrigger("Set");
    a.resetTrigger("Set");
    stepFrames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, CrossFadeEndsInTheNewState) {
    a.addState("Fly", pose("fly", 0, 1.0f, true));
    a.addState("Hit", pose("hit", 8, 2.0f));
    a.addTransition("Any", "Hit", ef::AnimatorCondition::equals("State", 8), 0.5f);
    stepFrames(2);
    a.setInteger("State", 8);
    stepSeconds(0.25f);
    EXPECT_EQ(a.currentStateName(), "Hit");  // the destination counts as current at once
    EXPECT_TRUE(a.isInTransition());
    EXPECT_GT(wingX(), 1.0f);
    EXPECT_LT(wingX(), 7.0f);
    stepSeconds(0.5f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_NEAR(wingX(), 8.0f, 1e-3f);
    EXPECT_NEAR(a.currentNormalizedTime(), 0.75f / 2.0f, 0.02f);
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileTheGameIsPausedAndSpeedScales) {
    a.addState("Blink", pose("blink", 0, 1.0f));
    a.updateMode = ef::AnimatorUpdateMode::UnscaledTime;
    a.speed = 2.0f;
    ef::Time::setTimeScale(0);
    stepSeconds(0.25f);
    EXPECT_NEAR(a.currentNormalizedTime(), 0.5f, 0.04f);
    a.updateMode = ef::AnimatorUpdateMode::Normal;
    stepSeconds(0.25f);
    EXPECT_NEAR(a.currentNormalizedTime(), 0.5f, 0.04f);
}

TEST_F(AnimatorTest, ShowingTheObjectAgainStartsFromTheDefaultState) {
    a.addState("Enter", pose("enter", 0, 1.0f, true));
    a.addState("Attack", pose("attack", 1, 1.0f, true));
    a.addTransition("Any", "Attack", ef::AnimatorCondition::equals("State", 1), 0.0f);
    a.setInteger("State", 1);
    stepFrames(2);
    EXPECT_EQ(a.currentStateName(), "Attack");
    obj.setActive(false);
    stepFrames(1);
    obj.setActive(true);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Enter");
    EXPECT_EQ(a.getInteger("State"), 0);
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndAnUnknownOneChangesNothing) {
    a.addState("Hidden", pose("hidden", 0, 1.0f, true));
    a.addState("MakeScreenVisible", pose("show", 1));
    stepFrames(1);
    a.play("Nope");
    EXPECT_EQ(a.currentStateName(), "Hidden");
    a.play("MakeScreenVisible");
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "MakeScreenVisible");
    EXPECT_NEAR(wingX(), 1.0f, 1e-4f);
}

// Clones share their template's states and transitions but none of their playback: each keeps
// its own parameters and state, and a state added to one copy stays its own.
TEST_F(AnimatorTest, ClonesShareTheGraphButPlayOnTheirOwn) {
    a.addState("Fly", pose("fly", 0, 1.0f, true));
    a.addState("Hover", pose("hover", 7, 1.0f, true));
    a.addTransition("Any", "Hover", ef::AnimatorCondition::equals("State", 7), 0.0f);
    a.addTransition("Any", "Fly", ef::AnimatorCondition::equals("State", 0), 0.0f);
    ef::SceneObject& copy = ef::instantiate(obj);
    auto* b = copy.getComponent<ef::Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(&b->states(), &a.states());
    stepFrames(1);
    b->setInteger("State", 7);
    stepFrames(1);
    EXPECT_EQ(b->currentStateName(), "Hover");
    EXPECT_EQ(a.currentStateName(), "Fly");
    EXPECT_NEAR(copy.findChild("wing")->transform().localPosition.x, 7.0f, 1e-4f);
    EXPECT_NEAR(wingX(), 0.0f, 1e-4f);

    b->addState("Death", pose("death", 5));
    b->addTransition("Any", "Death", ef::AnimatorCondition::equals("State", 5), 0.0f);
    EXPECT_EQ(a.states().size(), 2u);
    EXPECT_EQ(b->states().size(), 3u);
    a.setInteger("State", 5);
    b->setInteger("State", 5);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Fly");
    EXPECT_EQ(b->currentStateName(), "Death");
}

// Parameters set before, between and after the transitions that read them were added, in any
// order, alongside ones no transition reads: each keeps its value under its own name.
TEST_F(AnimatorTest, ParametersSetInAnyOrderDriveTheTransitionsAddedLater) {
    a.setInteger("Unread", 4);
    a.setBool("Armed", true);
    a.addState("Idle", pose("idle", 0, 1.0f, true));
    a.addState("Aim", pose("aim", 2, 1.0f, true));
    a.addState("Shoot", pose("shoot", 3, 1.0f, true));
    a.addTransition("Idle", "Aim", ef::AnimatorCondition::greater("Range", 10.0f), 0.0f);
    stepFrames(1);
    a.setFloat("Range", 12.5f);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Aim");
    // A transition added after the animator ran, reading one set before any transition existed.
    a.addTransition("Aim", "Shoot", ef::AnimatorCondition::isTrue("Armed"), 0.0f);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Shoot");
    EXPECT_EQ(a.getInteger("Unread"), 4);
    EXPECT_FLOAT_EQ(a.getFloat("Range"), 12.5f);
    EXPECT_TRUE(a.getBool("Armed"));
}

// Transitions that can never fire (to or from a state nobody added) are passed over without
// blocking the ones after them; a name shared by two states picks the first.
TEST_F(AnimatorTest, TransitionsThatCannotFireAreSkippedAndFromNamesTheFirstState) {
    a.addState("Idle", pose("idle", 0, 1.0f, true));
    a.addState("Jump", pose("jump", 1, 1.0f, true));
    a.addState("Idle", pose("idle2", 9, 1.0f, true));  // a second "Idle": never the one a name picks
    a.addTransition("Any", "Nowhere", ef::AnimatorCondition::isTrue("Go"), 0.0f);
    a.addTransition("Nobody", "Jump", ef::AnimatorCondition::isTrue("Go"), 0.0f);
    a.addTransition("Idle", "Jump", ef::AnimatorCondition::isTrue("Go"), 0.0f);
    a.addTransition("Jump", "Idle", ef::AnimatorCondition::isFalse("Go"), 0.0f);
    stepFrames(1);
    a.setBool("Go", true);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Jump");
    a.setBool("Go", false);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_NEAR(wingX(), 0.0f, 1e-4f);  // the first "Idle"
    a.setBool("Go", true);
    stepFrames(1);
    EXPECT_EQ(a.currentStateName(), "Jump");
}

}  // namespace
