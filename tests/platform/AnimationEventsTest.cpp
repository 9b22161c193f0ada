/*
 * Plays clips that carry timed events and checks which messages reach the components on the same
 * object, how often and in what order. A logging component records the names while stepping the
 * scene moves the clip player or animator forward. The cases cover long frames, loops, a stopped
 * clock and a handler that removes the player during delivery. No test starts the clip player by
 * hand: stepping the scene is enough once a clip has been added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

namespace {

// Notes every message its object hears, in order.
class EventLog : public ef::ComponentOf<EventLog> {
  public:
    std::vector<std::string> heard;
    bool onMessage(std::string_view name, const ef::MessageArg&) override {
        heard.emplace_back(name);
        // Returning true does not keep a message from the object's other components: the log and
        // the removing handler below both hear "first", and both return true.
        return true;
    }
    int count(std::string_view name) const {
        int n = 0;
        for (const auto& h : heard) n += h == name ? 1 : 0;
        return n;
    }
};

// Takes its object's clip player away in the middle of a frame's events.
class RemovesPlayer : public ef::ComponentOf<RemovesPlayer> {
  public:
    bool onMessage(std::string_view name, const ef::MessageArg&) override {
        // Runs while the player is still handing out this frame's events. The null check makes a
        // further "first" harmless once the player is gone.
        if (name == "first")
            if (auto* p = object().getComponent<ef::ClipPlayer>()) object().removeComponent(*p);
        return true;
    }
};

std::shared_ptr<ef::AnimationClip> clipWithEvents(float length, bool loop) {
    auto clip = ef::AnimationClip::make("c", length, loop);
    // Event times are fractions of the clip's length, not seconds: in a 0.1 s clip "half" is due
    // at 0.05 s and "atEnd" at 0.1 s.
    clip->event(0.0f, "atStart").event(0.5f, "half").event(1.0f, "atEnd");
    return clip;
}

class AnimationEventsTest : public SceneFixture {
  protected:
    // Must stay declared before the log, since members are initialised in declaration order and
    // the log is added to this object.
    ef::SceneObject& obj = emptyScene().createObject("dragon");
    EventLog& log = obj.addComponent<EventLog>();

    ef::ClipPlayer& playerWith(ef::AnimationClipPtr clip) {
        auto& p = obj.addComponent<ef::ClipPlayer>();
        p.addClip(std::move(clip));
        return p;
    }
};

// One playback run: clip length, looping, frame length and total time in seconds, then how often
// each event must be heard. The text is printed when a count is wrong.
struct EventCase {
    const char* what;
    float length;
    bool loop;
    float dt;
    float seconds;
    int atStart, half, atEnd;
};

class AnimationEventCrossings : public AnimationEventsTest,
                                public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimationEventCrossings, FireOncePerCrossing) {
    const EventCase c = GetParam();
    playerWith(clipWithEvents(c.length, c.loop));
    stepSeconds(c.seconds, c.dt);
    EXPECT_EQ(log.count("atStart"), c.atStart) << c.what;
    EXPECT_EQ(log.count("half"), c.half) << c.what;
    EXPECT_EQ(log.count("atEnd"), c.atEnd) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationEventCrossings,
    ::testing::Values(
        EventCase{"one-shot clip, small frames, long after its end", 1.0f, false, 1 / 60.0f, 3.0f, 1, 1, 1},
        EventCase{"one-shot clip passed in a single long frame", 0.1f, false, 1 / 3.0f, 1 / 3.0f, 1, 1, 1},
        EventCase{"looping clip, frames landing exactly on the events", 1.0f, true, 0.25f, 2.25f, 3, 2, 2},
        // 1/3 s over a 0.1 s loop crosses 3.3 loops: every crossing counts.
        EventCase{"looping clip jumped over several loops", 0.1f, true, 1 / 3.0f, 1 / 3.0f, 4, 3, 3}),
    [](const ::testing::TestParamInfo<EventCase>& p) { return std::to_string(p.index); });

TEST_F(AnimationEventsTest, EventsArriveInClipOrderWithinOneFrame) {
    playerWith(clipWithEvents(0.2f, false));
    // A frame of 1/3 s passes the whole 0.2 s clip, so all three events fall due together and the
    // player alone decides their order.
    stepFrames(1, 1 / 3.0f);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"atStart", "half", "atEnd"}));
}

TEST_F(AnimationEventsTest, NothingAdvancesOrFiresAtTimeScaleZero) {
    auto clip = clipWithEvents(1.0f, false);
    clip->position("", 0.0f, {0, 0, 0}).position("", 1.0f, {10, 0, 0});
    auto& p = playerWith(clip);
    ef::Time::setTimeScale(0);
    // Two seconds would run this 1 s clip to its end if they counted. Even the event at time 0
    // must wait until the clock moves.
    stepSeconds(2.0f);
    EXPECT_TRUE(log.heard.empty());
    EXPECT_FLOAT_EQ(p.normalizedTime("c"), 0.0f);
    ef::Time::setTimeScale(1);
    stepSeconds(0.5f);
    EXPECT_NEAR(p.normalizedTime("c"), 0.5f, 0.02f);
    EXPECT_NEAR(obj.transform().localPosition.x, 5.0f, 0.2f);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"atStart", "half"}));
}

TEST_F(AnimationEventsTest, AnEventCarriesItsArgument) {
    struct ArgLog : ef::ComponentOf<ArgLog> {
        std::string arg;
        bool onMessage(std::string_view name, const ef::MessageArg& a) override {
            // The argument is a variant, and std::get throws on the wrong type, so the held type
            // is checked first.
            if (name == "hero" && std::holds_alternative<std::string>(a)) arg = std::get<std::string>(a);
            return true;
        }
    };
    auto& args = obj.addComponent<ArgLog>();
    auto clip = ef::AnimationClip::make("timeline", 1.0f);
    clip->event(0.5f, "hero", std::string("attack"));
    playerWith(clip);
    stepSeconds(1.0f);
    EXPECT_EQ(args.arg, "attack");
}

TEST_F(AnimationEventsTest, AHandlerThatRemovesThePlayerStopsTheRestOfTheEvents) {
    obj.addComponent<RemovesPlayer>();
    auto clip = ef::AnimationClip::make("c", 0.1f);
    clip->event(0.2f, "first").event(0.6f, "second");
    playerWith(clip);
    // The first frame passes both events, due at 0.02 s and 0.06 s, so the removal has to stop the
    // second within the same frame. The two further frames show that it does not arrive late
    // either.
    stepFrames(3, 1 / 3.0f);
    EXPECT_EQ(log.heard, (std::vector<std::string>{"first"}));
    EXPECT_EQ(obj.getComponent<ef::ClipPlayer>(), nullptr);
}

TEST_F(AnimationEventsTest, AnimatorStateEventFiresOnceWhileItsParameterHolds) {
    auto fly = ef::AnimationClip::make("fly", 1.0f, true);
    auto breath = ef::AnimationClip::make("breath", 1.0f);
    breath->event(0.2f, "startBreathFire");
    auto& a = obj.addComponent<ef::Animator>();
    a.addState("Fly", fly);
    a.addState("Breath", breath);
    // "Any" also applies while already in "Breath", so the condition stays true after the change.
    // Restarting on it would replay the clip and its event.
    a.addTransition("Any", "Breath", ef::AnimatorCondition::equals("State", 7), 0.1f);
    stepFrames(2);
    a.setInteger("State", 7);
    stepSeconds(3.0f);  // "State" stays 7: the state must not start over
    EXPECT_TRUE(a.isInState("Breath"));
    EXPECT_EQ(log.count("startBreathFire"), 1);
    EXPECT_GE(a.currentNormalizedTime(), 1.0f);
}

}  // namespace
