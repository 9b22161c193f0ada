/*
 * Moves the villagers, heroes and dragons of the menu's story along their way points and checks
 * where they turn, stop and what they set off. The helpers build a walker as a template on its
 * path and then spawn the live copy, because the components look up their references on creation.
 * The second-shot tests join a main hero and a dragon: the hero reveals the dragon at the end of
 * his path, the end of its breath kills him, and his death starts the fires, the loading panel,
 * the closing camera and the dragon's flight away. Much of the timing is checked just before and
 * just after a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/BarbarianLoading.hpp"
#include "frontend/BarbarianMoving.hpp"
#include "frontend/LoadingDragon.hpp"
#include "frontend/LoadingRotate.hpp"
#include "frontend/StoryScript.hpp"
#include "match/GameUI.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

namespace {

using ef::SceneObject;
using ef::Vector3;

// Counts whole lines that are equal, so a test can show that something was logged once and not
// again.
int logCount(std::string_view line) {
    const auto lines = ef::Log::recent();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class StoryMoversTest : public SceneFixture {
  protected:
    StoryMoversTest() {
        // Goes back to the default audio backend; the cast in plays relies on its being the null
        // one.
        ef::AudioBackend::setCurrent(nullptr);
        ef::Log::clearRecent();
        emptyScene();
    }

    std::vector<ef::Ref<SceneObject>> path(std::initializer_list<Vector3> points) {
        std::vector<ef::Ref<SceneObject>> out;
        for (const Vector3& p : points) {
            SceneObject& o = scene().createObject("Waypoint" + std::to_string(out.size()));
            o.transform().setPosition(p);
            out.emplace_back(o);
        }
        return out;
    }
    // A walker of type W standing on the first way point, facing the second, not yet live.
    template <class W>
    SceneObject& walker(const std::string& name, std::vector<ef::Ref<SceneObject>> way) {
        SceneObject& o = scene().createTemplate(name);
        o.transform().setPosition(way[0]->transform().position());
        if (way.size() > 1)
            o.transform().setRotation(
                ef::Math::lookRotation(way[1]->transform().position() - way[0]->transform().position()));
        // The path is moved into the component last, because the position and the first heading
        // are read from it above.
        o.addComponent<W>().path = std::move(way);
        return o;
    }
    // Brings a template to life under its own name (the story tests names).
    static SceneObject& spawn(const SceneObject& t) {
        // The copy gets its own name after it has been created, so code that runs during creation
        // still sees the name with the clone suffix.
        SceneObject& o = ef::instantiate(t);
        o.name = t.name;
        return o;
    }
    // Reads how often the source's voice was started from the null backend, and gives 0 when the
    // source has no voice yet.
    static int plays(const ef::AudioSource& s) {
        const auto* v = static_cast<ef::NullAudioBackend&>(ef::AudioBackend::current()).voice(s.voice());
        return v ? v->playCount : 0;
    }
    static ef::AnimationClipPtr clip(const char* name) { return ef::AnimationClip::make(name, 1.0f); }
    static ef::AudioClipPtr sound(const char* name) {
        // 22050 samples at 22050 a second make a sound of one second.
        return ef::AudioClip::make(name, 22050, std::vector<float>(22050, 0.1f));
    }
};

TEST_F(StoryMoversTest, VillageWalkerGoesEndToEndAndBackForEver) {
    SceneObject& t = walker<BarbarianMoving>("Villager", path({{0, 0, 0}, {12, 0, 0}, {12, 0, 12}}));
    BarbarianMoving& w = *spawn(t).getComponent<BarbarianMoving>();
    std::vector<int> visited{w.pathCount};
    // Stops at the seventh entry, with a limit of 2400 frames so that a walker who gets stuck
    // fails the comparison below instead of looping for ever.
    for (int i = 0; i < 60 * 40 && visited.size() < 7; ++i) {
        stepFrames(1);
        if (w.pathCount != visited.back()) visited.push_back(w.pathCount);
    }
    // At either end he turns round without counting the end point twice: after 2 comes 1, and
    // after 0 comes 1 again.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));
}

TEST_F(StoryMoversTest, LongFrameTurnsFullyOntoTheTarget) {
    SceneObject& t = walker<BarbarianMoving>("Villager", path({{0, 0, 0}, {10, 0, 0}}));
    t.transform().setRotation(ef::Math::identity());  // facing +Z, the target to the right
    SceneObject& o = spawn(t);
    stepFrames(1);  // start
    // The half-second frame has to finish a turn of 90 degrees and neither fall short of the
    // target nor swing past it. The wanted direction is worked out from the new position, since he
    // also walks during that frame.
    stepFrames(1, 0.5f);
    const Vector3 want = ef::Math::normalizeSafe(Vector3(10, 0, 0) - o.transform().position());
    EXPECT_NEAR(glm::dot(o.transform().forward(), want), 1.0f, 1e-4f);
}

TEST_F(StoryMoversTest, AfterTheMatchTheWalkerKeepsHisHeadingAndWalksOn) {
    GameUI& ui = scene().createObject("GameUI").addComponent<GameUI>();
    SceneObject& t = walker<BarbarianMoving>("Villager", path({{0, 0, 0}, {10, 0, 0}}));
    // Facing +Z he is a quarter turn away from his target on +X, so there is a turn for the end of
    // the match to interrupt.
    t.transform().setRotation(ef::Math::identity());
    SceneObject& o = spawn(t);
    stepFrames(5);
    ui.gameOver = true;
    const ef::Quaternion heading = o.transform().rotation();
    const Vector3 at = o.transform().position();
    stepFrames(30);
    EXPECT_LT(ef::Math::angle(o.transform().rotation(), heading), 1e-3f);
    EXPECT_GT(ef::Math::distance(o.transform().position(), at), 2.0f);
}

TEST_F(StoryMoversTest, TooShortAPathStandsStillWithALogLine) {
    SceneObject& t = walker<BarbarianMoving>("Lonely", path({{0, 0, 0}}));
    SceneObject& o = spawn(t);
    stepSeconds(1);
    EXPECT_EQ(o.transform().position(), Vector3(0));
    // The name still has the clone suffix, which shows that the line is logged while the copy is
    // being created, before spawn renames it. One line after a whole second also shows that it is
    // not repeated every frame.
    EXPECT_EQ(logCount("Lonely(Clone): a path needs at least two way points; standing still"), 1);
}

// A walking hero of the first shot reaches the end of a two-point path.
TEST_F(StoryMoversTest, WalkingHeroesTurnTheCamerasAtTheirSpots) {
    // The two heroes differ in name alone, and the name decides what happens at the end of the
    // path: both set the action camera's state to 1, but only Hero1 sets the canvas animator's
    // too.
    for (const char* name : {"Hero1", "Hero2"}) {
        SCOPED_TRACE(name);
        SceneObject& cam = scene().createObject("ActionCamera");
        ef::Animator& camAnim = cam.addComponent<ef::Animator>();
        ef::Animator& canvasAnim = scene().createObject("MenuCanvas").addComponent<ef::Animator>();
        SceneObject& t = walker<BarbarianLoading>(name, path({{0, 0, 0}, {0, 0, 6}}));
        BarbarianLoading& tb = *t.getComponent<BarbarianLoading>();
        tb.actionCamera = cam;
        tb.canvasAnimator = canvasAnim;
        ef::ClipPlayer& player = t.addComponent<ef::ClipPlayer>();
        player.addClip(ef::AnimationClip::make("walk", 1.0f, true));
        BarbarianLoading& hero = *spawn(t).getComponent<BarbarianLoading>();
        EXPECT_EQ(hero.actionCameraAnimator.get(), &camAnim);  // looked up on creation
        EXPECT_EQ(hero.heroAnimation.get(), hero.getComponent<ef::ClipPlayer>());

        std::vector<int> visited{hero.pathCount};
        ASSERT_TRUE(stepUntil(
            [&] {
                // The predicate runs as the frames go by, so it also collects each change of the
                // way point index on the way to the end, which comes when the target is cleared.
                if (hero.pathCount != visited.back()) visited.push_back(hero.pathCount);
                return !hero.currentTarget;
            },
            10));
        EXPECT_EQ(visited, (std::vector<int>{0, 1}));
        EXPECT_TRUE(hero.stopMoving && hero.stopRotating);
        EXPECT_FALSE(hero.heroAnimation->isPlaying());
        EXPECT_EQ(camAnim.getInteger("State"), 1);
        EXPECT_EQ(canvasAnim.getInteger("State"), std::string(name) == "Hero1" ? 1 : 0);
        // With the target gone he must stay exactly where he stopped, so the positions are
        // compared without a tolerance.
        const Vector3 at = hero.transform().position();
        stepSeconds(1);
        EXPECT_EQ(hero.transform().position(), at);
        // Clears the scene so that the next hero does not share it with this one's camera and
        // canvas. The log is not cleared, which is why two lines are expected at the end.
        emptyScene();
    }
    EXPECT_EQ(logCount("yes"), 2);
}

// The second shot: the main hero, the golden dragon and what follows the hero's death.
class SecondShotTest : public StoryMoversTest {
  protected:
    SecondShotTest() {
        ef::Scene& s = scene();
        story = &s.createObject("MenuCanvas").addComponent<StoryScript>();
        fire = &s.createObject("HouseFire");
        fire->setActive(false);
        story->houseFires.emplace_back(fire);
        panel = &s.createObject("LoadingPanel");
        panel->setActive(false);
        closing = &s.createObject("LoadingCamera").addComponent<ef::Animator>();

        SceneObject& dt = walker<LoadingDragon>("GoldenDragon", path({{0, 10, 30}, {0, 10, 20}}));
        LoadingDragon& d = *dt.getComponent<LoadingDragon>();
        d.finalMovingTarget = &s.createObject("FlyAway");
        // Far off, so that the dragon is still on its way there when the tests look at it; the
        // test that needs it to arrive moves this point closer.
        d.finalMovingTarget->transform().setPosition({0, 30, 300});
        d.dragonbreathFire = sound("breath");
        d.drogonAS = dt.addComponent<ef::AudioSource>();
        // Made as a child of the template, so that the live dragon gets a flame of its own when it
        // is spawned.
        SceneObject& flame = s.createObject("FireObject", &dt);
        d.breathFire = flame.addComponent<ef::ParticleEmitter>();
        d.fireObject = flame;
        flame.setActive(false);
        dt.addComponent<ef::Animator>();
        golden = &spawn(dt);
        // Hidden until the hero reaches his spot and shows it, or until a test turns it on itself.
        golden->setActive(false);
        dragon = golden->getComponent<LoadingDragon>();

        SceneObject& ht = walker<BarbarianLoading>("Mainhero", path({{0, 0, 0}, {0, 0, 4}}));
        BarbarianLoading& h = *ht.getComponent<BarbarianLoading>();
        h.heroAttackClip = clip("attack");
        h.heroDeadClip = clip("dead");
        // The live dragon, not its template: it is spawned first so that the hero can be given it
        // here.
        h.goldenDragon = golden;
        h.loadingCamera = &closing->object();
        h.loadingPanel = panel;
        h.heyClip = sound("hey");
        h.deadClip = sound("dead");
        h.heroAS = ht.addComponent<ef::AudioSource>();
        ef::ClipPlayer& player = ht.addComponent<ef::ClipPlayer>();
        for (const char* c : {"walk", "attack", "dead"}) player.addClip(clip(c));
        hero = spawn(ht).getComponent<BarbarianLoading>();
        // The link back to the hero has to wait until now, because he did not exist when the
        // dragon was spawned.
        dragon->MainHero = hero->object();
        stepFrames(1);  // the story registers
    }
    // The call and the death cry come from the same source, so this counts both, and a test looks
    // at the source's clip to tell which came last.
    int cries() const { return plays(*hero->heroAS); }

    StoryScript* story = nullptr;
    SceneObject* fire = nullptr;
    SceneObject* panel = nullptr;
    ef::Animator* closing = nullptr;
    SceneObject* golden = nullptr;
    LoadingDragon* dragon = nullptr;
    BarbarianLoading* hero = nullptr;
};

TEST_F(SecondShotTest, MainHeroCallsOutAndRepeatsHisAttackUntilHeDies) {
    ASSERT_TRUE(stepUntil([&] { return !hero->currentTarget; }, 10));
    EXPECT_TRUE(golden->activeSelf());  // shown when he reaches his spot
    EXPECT_EQ(cries(), 1);              // the call
    EXPECT_EQ(hero->heroAS->clip, hero->heyClip);
    EXPECT_TRUE(hero->heroAnimation->isPlaying("attack"));
    // The attack pose comes again every 2 seconds.
    hero->heroAnimation->stop();
    stepSeconds(2.1f);
    EXPECT_TRUE(hero->heroAnimation->isPlaying("attack"));
}

TEST_F(SecondShotTest, HeroAskedToDieTwiceDiesOnce) {
    stepSeconds(1);  // at his spot: he has called out
    // Taken as a starting count, so the checks below hold the death to exactly one more sound.
    const int calls = cries();
    hero->heroDying();
    hero->heroDying();
    EXPECT_TRUE(hero->isDead);
    EXPECT_EQ(cries(), calls + 1);
    EXPECT_EQ(hero->heroAS->clip, hero->deadClip);
    stepFrames(1);
    EXPECT_TRUE(hero->heroAnimation->isPlaying("dead"));
    EXPECT_EQ(logCount("After Dead"), 1);

    // Two seconds after the death: fires, loading panel, closing camera, the dragon flies on.
    stepSeconds(1.9f);
    EXPECT_FALSE(panel->activeSelf());
    stepSeconds(0.15f);
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(closing->getInteger("State"), 1);
    EXPECT_EQ(dragon->currentTarget, dragon->finalMovingTarget);
    EXPECT_EQ(golden->getComponent<ef::Animator>()->getInteger("State"), LoadingDragon::kFlyState);
    // A third request, made after the whole sequence has run, must not start it again or add
    // another cry.
    hero->heroDying();
    stepSeconds(5);  // long enough for the attack loop to have come round again
    EXPECT_EQ(cries(), calls + 1);
    EXPECT_EQ(logCount("After Dead"), 1);
    EXPECT_FALSE(hero->heroAnimation->isPlaying("attack"));
}

TEST_F(SecondShotTest, GoldenDragonBreathesAtItsPathEndAndItsBreathKillsTheHero) {
    // Shown by the test, so the dragon sets off without waiting for the hero to reach his spot.
    golden->setActive(true);
    ef::Animator& anim = *golden->getComponent<ef::Animator>();
    ASSERT_TRUE(stepUntil([&] { return anim.getInteger("State") == LoadingDragon::kBreathState; }, 10));
    EXPECT_FALSE(dragon->currentTarget);
    EXPECT_TRUE(dragon->stopMoving && dragon->stopRotating);

    dragon->startBreathFire();
    EXPECT_TRUE(dragon->drogonAS->isPlaying());
    EXPECT_EQ(dragon->drogonAS->clip, dragon->dragonbreathFire);
    EXPECT_TRUE(dragon->fireObject->activeSelf());
    EXPECT_GT(dragon->breathFire->particleCount(), 0);  // 0.2 seconds of flame at once

    // Sent by name, so this also checks that the method can be found under the name the animation
    // uses.
    golden->sendMessage("stopBreathFire");  // as the breathing animation does
    EXPECT_FALSE(dragon->drogonAS->isPlaying());
    EXPECT_FALSE(dragon->fireObject->activeSelf());
    EXPECT_TRUE(hero->isDead);
    // Its way to the final target opens two seconds after the hero's death, not when its own
    // breath ends.
    EXPECT_FALSE(dragon->currentTarget);  // the golden one waits for the hero's last breath
}

TEST_F(SecondShotTest, AnyOtherDragonFliesOnAfterItsBreathAndBreathesAgainAtItsLastTarget) {
    // The name is what sets the golden dragon apart: under another one the end of the breath
    // leaves the hero alive and sends the dragon on at once.
    golden->name = "BlueDragon";
    golden->setActive(true);
    ef::Animator& anim = *golden->getComponent<ef::Animator>();
    ASSERT_TRUE(stepUntil([&] { return anim.getInteger("State") == LoadingDragon::kBreathState; }, 10));
    // Puts the final target 8 units ahead in the direction of flight, so that it can be reached
    // within the 10 seconds allowed below.
    dragon->finalMovingTarget->transform().setPosition(golden->transform().position() + Vector3(0, 0, -8));
    dragon->stopBreathFire();
    EXPECT_FALSE(hero->isDead);
    EXPECT_EQ(anim.getInteger("State"), LoadingDragon::kFlyState);
    EXPECT_EQ(dragon->currentTarget, dragon->finalMovingTarget);
    // The state was seen to be flying just above, so this waits for a second breath and cannot
    // pass on the first.
    ASSERT_TRUE(stepUntil([&] { return anim.getInteger("State") == LoadingDragon::kBreathState; }, 10));
    EXPECT_LT(
        ef::Math::distance(golden->transform().position(), dragon->finalMovingTarget->transform().position()),
        1.0f);
}

TEST_F(SecondShotTest, DragonNotGoingForwardNeverStepsAlongItsPath) {
    // The dragon stands on its first way point from the start, so if it could step along the path
    // its index would soon leave 0.
    dragon->forward = false;
    golden->setActive(true);
    stepSeconds(3);
    EXPECT_EQ(dragon->pathCount, 0);
    EXPECT_EQ(dragon->currentTarget, dragon->path[0]);
}

TEST_F(StoryMoversTest, SpinnerTurnsHalfATurnASecondAboutItsOwnZ) {
    SceneObject& t = scene().createTemplate("Spinner");
    t.addComponent<LoadingRotate>();
    SceneObject& o = spawn(t);
    const float before = o.transform().localEulerAngles().z;
    // Half a second gives a quarter turn, which deltaAngle can report with its direction; after a
    // full half turn, +180 and -180 would be the same.
    stepSeconds(0.5f);
    const float turned = ef::Math::deltaAngle(before, o.transform().localEulerAngles().z);
    // The tolerance of 4 degrees leaves room for one frame more or less: at 180 degrees a second,
    // a sixtieth of a second turns it by 3.
    EXPECT_NEAR(turned, -90.0f, 4.0f);
    EXPECT_NEAR(o.transform().localEulerAngles().x, 0.0f, 1e-3f);
}

}  // namespace
