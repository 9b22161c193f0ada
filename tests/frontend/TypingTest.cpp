#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/Loading.hpp"
#include "frontend/StoryScript.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "support/SceneFixture.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A story component on a canvas with a text, a click source and a clip to click with.
class TypingTest : public SceneFixture {
  protected:
    // Frame lengths, repeated: a steady rate or an uneven pattern.
    struct Pace {
        const char* name;
        std::vector<float> frames;
    };
    static std::vector<Pace> paces() {
        return {{"10 fps", {0.1f}},
                {"15 fps", {1 / 15.0f}},
                {"25 fps", {0.04f}},
                {"30 fps", {1 / 30.0f}},
                {"60 fps", {1 / 60.0f}},
                {"144 fps", {1 / 144.0f}},
                {"uneven", {1 / 60.0f, 0.09f, 1 / 60.0f, 0.25f, 0.005f, 1 / 30.0f, 0.13f}}};
    }
    // Steps frames at `pace` until `t` reads `full`; the time since `since` at which it did.
    struct Typed {
        double at = -1;
        double longestFrame = 0;
        int typingFrames = 0;  // frames in which the text changed
    };
    Typed typeOut(const Pace& pace, ef::Text& t, const std::string& full, double since, float maxSeconds) {
        Typed out;
        std::string last = t.text;
        for (std::size_t i = 0; ef::Time::time() - since < maxSeconds; ++i) {
            const float dt = pace.frames[i % pace.frames.size()];
            stepFrames(1, dt);
            out.longestFrame = std::max(out.longestFrame, static_cast<double>(dt));
            if (t.text == last) continue;
            ++out.typingFrames;
            last = t.text;
            if (t.text == full) {
                out.at = ef::Time::time() - since;
                break;
            }
        }
        return out;
    }

    TypingTest() { ef::AudioBackend::setCurrent(nullptr); }

    StoryScript& makeStory(std::string text, bool startStory) {
        ef::Scene& s = scene().buildIndex() < 0 ? emptyScene() : scene();
        ef::SceneObject& canvas = s.createObject("MenuCanvas");
        StoryScript& story = canvas.addComponent<StoryScript>();
        story.setEnabled(false);
        label = &s.createObject("HelpTypingText").addComponent<ef::Text>();
        source = &s.createObject("KeyboardSound").addComponent<ef::AudioSource>();
        story.stroyTextObject = label;
        story.storyText = std::move(text);
        story.keyboardAudioSource = source;
        story.keyboardButton = ef::AudioClip::make("key", 22050, std::vector<float>(2205, 0.2f));
        story.startStory = startStory;
        story.setEnabled(true);
        return story;
    }
    int clicks() const {
        auto& backend = static_cast<ef::NullAudioBackend&>(ef::AudioBackend::current());
        const auto* v = backend.voice(source->voice());
        return v ? v->playCount : 0;
    }
    // Game times (from `since`) at which the label's text changed, and the texts.
    struct Change {
        double at;
        std::string text;
    };
    std::vector<Change> watch(ef::Text& t, double since, float seconds) {
        std::vector<Change> out;
        std::string last = t.text;
        for (float s = 0; s < seconds; s += static_cast<float>(kFrame)) {
            stepFrames(1);
            if (t.text != last) out.push_back({ef::Time::time() - since, last = t.text});
        }
        return out;
    }

    ef::Text* label = nullptr;
    ef::AudioSource* source = nullptr;
};

TEST_F(TypingTest, StoryTakesALetterATenthWithBreathsAfterLetters26And60) {
    // Letters typed, then how long the whole sequence runs: (n + 1) x 0.1, 0.8 per pause reached, 2.
    struct Case {
        int letters;
        double seconds;
        int pauses;
    };
    for (const Case c :
         {Case{0, 2.1, 0}, Case{25, 4.6, 0}, Case{26, 5.5, 1}, Case{59, 8.8, 1}, Case{60, 9.7, 2}}) {
        SCOPED_TRACE(c.letters);
        StoryScript& story = makeStory(std::string(static_cast<std::size_t>(c.letters), 'a'), true);
        stepFrames(1);  // start: the first, empty step and its click
        const double t0 = ef::Time::time();
        EXPECT_EQ(label->text, "");
        EXPECT_EQ(clicks(), 1);
        EXPECT_EQ(StoryScript::instance, &story);
        const std::size_t before = engine.routines().running();
        ASSERT_GE(before, 1u);
        const bool ended = stepUntil([&] { return engine.routines().running() < before; }, 20);
        ASSERT_TRUE(ended);
        // Ends one frame after its last wait.
        EXPECT_NEAR(ef::Time::time() - t0, c.seconds + kFrame, 1.5 * kFrame);
        EXPECT_EQ(clicks(), c.letters + 1);
        EXPECT_EQ(label->text.size(), static_cast<std::size_t>(c.letters));
        EXPECT_EQ(c.pauses, (c.letters >= 26) + (c.letters >= 60));
        emptyScene();
    }
}

TEST_F(TypingTest, PauseComesRightAfterThe26thLetter) {
    makeStory(std::string(30, 'x'), true);
    stepFrames(1);
    const double t0 = ef::Time::time();
    const auto changes = watch(*label, t0, 4);
    ASSERT_GE(changes.size(), 27u);
    EXPECT_NEAR(changes[24].at, 2.5, 1.5 * kFrame);  // 25 letters
    EXPECT_NEAR(changes[25].at, 2.6, 1.5 * kFrame);  // 26 letters, then the breath
    EXPECT_NEAR(changes[26].at, 3.5, 1.5 * kFrame);
    EXPECT_EQ(changes[26].text.size(), 27u);
}

TEST_F(TypingTest, StoryIsFullyTypedOnTimeAtAnyFrameRateWithOneClickPerTypingFrame) {
    // 70 letters: 71 steps a tenth apart and both breaths, so the last letter is due at 8.6 s.
    const std::string text(70, 'a');
    for (const Pace& pace : paces()) {
        SCOPED_TRACE(pace.name);
        makeStory(text, true);
        stepFrames(1, pace.frames[0]);  // start: the first, empty step
        const double t0 = ef::Time::time();
        const int before = clicks();
        const Typed typed = typeOut(pace, *label, text, t0, 12);
        ASSERT_GE(typed.at, 0) << "the last letters never showed";
        EXPECT_GE(typed.at, 8.6 - 1e-6);
        EXPECT_LE(typed.at, 8.6 + typed.longestFrame + 1e-6);
        EXPECT_EQ(clicks() - before, typed.typingFrames);
        // The sequence still ends 2.1 s after the last letter was due, plus a frame.
        const std::size_t running = engine.routines().running();
        ASSERT_TRUE(stepUntil([&] { return engine.routines().running() < running; }, 5, pace.frames[0]));
        EXPECT_NEAR(ef::Time::time() - t0, 8.7 + 2.0, 2 * typed.longestFrame + 1e-6);
        emptyScene();
    }
}

TEST_F(TypingTest, WithoutStartStoryNothingIsTypedButItStillRegisters) {
    StoryScript& story = makeStory("Should stay unsaid", false);
    stepSeconds(1);
    EXPECT_EQ(StoryScript::instance, &story);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(clicks(), 0);
    // A newer story takes over the clicks.
    StoryScript& newer = makeStory("", false);
    stepFrames(1);
    EXPECT_EQ(StoryScript::instance, &newer);
}

TEST_F(TypingTest, SecondShotSwapsCamerasAndShowsItsActors) {
    StoryScript& story = makeStory("", false);
    ef::Scene& s = scene();
    auto obj = [&](const char* name, bool on) {
        ef::SceneObject& o = s.createObject(name);
        o.setActive(on);
        return &o;
    };
    story.mainCamera = obj("MainCamera", true);
    story.attackCamera = obj("AttackCamera", false);
    story.HelpTypingText = &label->object();
    story.mainHero = obj("Mainhero", false);
    story.dragon = obj("BlueDragon", false);
    story.goldenDragon = obj("GoldenDragon", false);
    ef::Animator& anim = story.object().addComponent<ef::Animator>();
    anim.addState("Menu", ef::AnimationClip::make("Menu", 1, true));
    anim.addState("MakeScreenVisible", ef::AnimationClip::make("Open", 1));
    stepFrames(1);

    story.object().sendMessage("playSecondClip");  // as the canvas's timeline does
    EXPECT_FALSE(story.mainCamera->activeSelf());
    EXPECT_TRUE(story.attackCamera->activeSelf());
    EXPECT_FALSE(label->object().activeSelf());
    EXPECT_TRUE(story.mainHero->activeSelf() && story.dragon->activeSelf() &&
                story.goldenDragon->activeSelf());
    EXPECT_TRUE(anim.isInState("MakeScreenVisible"));

    story.starthouseFires();  // no fires: nothing
    for (int i = 0; i < 3; ++i) story.houseFires.emplace_back(obj("HouseFire", false));
    story.starthouseFires();
    for (auto& f : story.houseFires) EXPECT_TRUE(f->activeSelf());
}

// The loading panel on its own scene, with a stand-in game scene to switch to.
class LoadingTest : public TypingTest {
  protected:
    Loading& makePanel(std::string line) {
        addScene("Menu", [](ef::Scene&) {});
        addScene(
            "Game", [](ef::Scene& s) { s.createObject("Village"); }, false);
        makeStory("", false);
        stepFrames(1);  // the story registers: it clicks for the panel
        return showPanel(std::move(line));
    }
    // Another panel in the same menu scene.
    Loading& showPanel(std::string line) {
        ef::Scene& s = scene();
        ef::SceneObject& panel = s.createObject("LoadingPanel");
        panel.setActive(false);
        bar = &s.createObject("LoadingBar").addComponent<ef::Image>();
        lineText = &s.createObject("LoadingLine").addComponent<ef::Text>();
        Loading& l = panel.addComponent<Loading>();
        l.loadingfill = bar;
        l.loadingText = std::move(line);
        l.loadingTextObject = lineText;
        shownAt = ef::Time::time();
        panel.setActive(true);  // shown: its creation
        shown = &panel;
        return l;
    }
    ef::SceneObject* shown = nullptr;
    ef::Image* bar = nullptr;
    ef::Text* lineText = nullptr;
    double shownAt = 0;
};

TEST_F(LoadingTest, BarFillsInFourStepsAndTheGameSceneFollowsAtEightSeconds) {
    makePanel("Chambering a round.");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.3f);  // at once
    struct Step {
        double at;
        float fill;
    };
    for (const Step s : {Step{3, 0.5f}, Step{6, 0.7f}, Step{7, 0.9f}}) {
        ASSERT_TRUE(stepUntil([&] { return bar->fillAmount == s.fill; }, 10));
        EXPECT_NEAR(ef::Time::time() - shownAt, s.at, 1.5 * kFrame);
    }
    ASSERT_TRUE(stepUntil([] { return ef::SceneManager::activeSceneIndex() == 1; }, 10));
    // Asked for at 8 seconds, served at the start of the next frame.
    EXPECT_NEAR(ef::Time::time() - shownAt, 8 + kFrame, 2.5 * kFrame);
}

TEST_F(LoadingTest, TenLettersTakeElevenClickedStepsAndStayUntilTheSwitch) {
    makePanel("0123456789");
    EXPECT_EQ(lineText->text, "");
    EXPECT_EQ(clicks(), 1);  // the first, empty step already clicks
    const auto changes = watch(*lineText, shownAt, 7.5f);
    ASSERT_EQ(changes.size(), 10u);
    EXPECT_EQ(changes.back().text, "0123456789");
    EXPECT_NEAR(changes.back().at, 2.0, 1.5 * kFrame);
    EXPECT_EQ(lineText->text, "0123456789");
    EXPECT_EQ(clicks(), 11);
}

TEST_F(LoadingTest, LineSequenceEndsAFifthAndAFrameAfterTheLastLetter) {
    makePanel("0123456789");
    const std::size_t running = engine.routines().running();
    ASSERT_TRUE(stepUntil([&] { return engine.routines().running() < running; }, 5));
    EXPECT_NEAR(ef::Time::time() - shownAt, 2.2 + kFrame, 1.5 * kFrame);
    EXPECT_EQ(lineText->text, "0123456789");
    EXPECT_NE(ef::SceneManager::activeSceneIndex(), 1);  // the bar goes on to its switch
}

TEST_F(LoadingTest, LineIsFullyTypedOnTimeAtAnyFrameRate) {
    makePanel("");
    shown->setActive(false);  // its switch to the game would end the table early
    for (const Pace& pace : paces()) {
        SCOPED_TRACE(pace.name);
        showPanel("0123456789");
        const int before = clicks();
        const Typed typed = typeOut(pace, *lineText, "0123456789", shownAt, 4);
        EXPECT_NEAR(typed.at, 2.0 + typed.longestFrame / 2, typed.longestFrame / 2 + 1e-6);
        EXPECT_EQ(clicks() - before, typed.typingFrames);
        shown->setActive(false);
    }
}

TEST_F(LoadingTest, EmptyLineShowsNothingAndClicksOnce) {
    makePanel("");
    const std::size_t running = engine.routines().running();
    stepSeconds(3);
    EXPECT_EQ(lineText->text, "");
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(engine.routines().running(), running - 1);  // the typing is over; the load goes on
}

}  // namespace
