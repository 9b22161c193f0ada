/*
 * Plays the game scene frame by frame and checks the dragons in it: when they appear, which path
 * ends they take, how a shot kills or misses them, and how the attack waves and the first attack
 * movie run. A test loads the scene, steps simulated time and then reads the spawner, the score,
 * the flames or the log. The spawner, the gun and the game manager are reached through shared
 * instances, so load comes before any other helper. Shots go through the real fire button; the
 * usual path is to hold a dragon still, aim at its neck, fire, and wait until the gun is ready
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "GameScenario.hpp"
#include "app/StateDump.hpp"
#include "dragons/AttackCamera.hpp"
#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "dragons/DragonStates.hpp"
#include "dragons/PathEnd.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/SoundManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BuildList.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"

namespace {

// The spawner, the flying dragons and the attack waves of the game scene.
class DragonScenario : public GameScenario {
  protected:
    void load(bool attackMovieSeen) {
        loadGame(attackMovieSeen);
        // A fatal assertion leaves only the function it stands in, so a failure inside loadGame
        // has to be asked for here before the spawner is looked at.
        if (HasFatalFailure()) return;
        ASSERT_NE(DragonSpawn::instance, nullptr);
    }

    DragonSpawn& spawn() { return *DragonSpawn::instance; }
    // Collects afresh on every call, because dragons come and go between frames. Emptied
    // references are passed over, but a dragon that is dying stays in the result until it is
    // removed, so callers that need a living one also check dying().
    std::vector<DragonMoving*> flying() {
        std::vector<DragonMoving*> out;
        for (auto& r : spawn().totalDragons)
            if (r)
                if (auto* m = r->getComponent<DragonMoving>()) out.push_back(m);
        return out;
    }
    static int state(const ef::SceneObject& o) { return o.getComponent<ef::Animator>()->getInteger("State"); }
    // Counts whole-line matches in everything the log still holds, not just what came since the
    // last call. The tests that expect an exact number therefore fire a single shot.
    static int countLog(const std::string& line) {
        const auto lines = ef::Log::recent();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    float aimError(const ef::Vector3& p) {
        return ef::Math::angle(eyes().transform().forward(), p - eyes().transform().position());
    }
    // The fire button, then frames until the gun has cycled its bolt and closed the shot.
    void fireAndFinish() {
        ef::Button* fire = ef::ui::findButton(scene(), "fireButton");
        ASSERT_NE(fire, nullptr);
        ASSERT_TRUE(fire->click());
        // The state waitForShotEnd looks for is also that of a gun that has not fired yet. These
        // two frames let the shot get under way first, so the wait cannot end on the state from
        // before it.
        stepFrames(2);
        waitForShotEnd();
    }
    // The shot is closed once the bolt has cycled and a round is chambered again.
    void waitForShotEnd() {
        // All three conditions count: a ready gun may have no round chambered, and a bullet may
        // still be in the air after the bolt has cycled. The limit is 30 s.
        ASSERT_TRUE(stepUntil(
            [] {
                const Gun& g = *Gun::instance;
                return g.gunState == Gun::Ready && g.AmmoIn >= 1 && !GameManager::instance->bulletMoving;
            },
            30));
        stepFrames(2);
    }
    // A flying dragon held still in the air, side-on to the player, at `at`.
    DragonMoving& holdDragon(DragonMoving& d, const ef::Vector3& at) {
        // Without a target and with both stop flags set, the dragon no longer steers itself away
        // from the place it is given. It stays alive and on the spawner's list, and keeps its
        // seat.
        d.currentTarget = nullptr;
        d.stopMoving = d.stopRotating = true;
        d.transform().setPosition(at);
        d.transform().setEulerAngles({0, 90, 0});
        return d;
    }
    // The point where the head and the body of a dragon overlap: a ray through it strikes both.
    static ef::Vector3 neck(const DragonMoving& d) { return d.transform().transformPoint({0, 1.25f, 4.75f}); }
    // May hand back a dying dragon, so it suits a test that has killed nothing yet. It checks with
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    DragonMoving& firstFlying() {
        EXPECT_TRUE(stepUntil([&] { return !flying().empty(); }, 10));
        return *flying().front();
    }
    // Kills a flying dragon with a real shot at its neck.
    void killWithAShot(const ef::Vector3& at) {
        // An earlier victim can still be on the list while its death plays, so the next target is
        // picked among the living ones.
        DragonMoving& d = holdDragon(firstFlyingNotDying(), at);
        aimAt(neck(d));
        fireAndFinish();
    }
    DragonMoving& firstFlyingNotDying() {
        // The wait only tells that a living dragon exists, so the list is searched again
        // afterwards to fetch it. Game time passes during the wait, up to 10 s.
        EXPECT_TRUE(stepUntil(
            [&] {
                for (auto* m : flying())
                    if (!m->dying()) return true;
                return false;
            },
            10));
        for (auto* m : flying())
            if (!m->dying()) return *m;
        return *flying().front();
    }
};

TEST_F(DragonScenario, FourDragonsAfterTwentySecondsNeverAFifthAndANewOneFiveSecondsAfterARemoval) {
    load(true);
    // One dragon comes every five seconds: none at 4.5 s, one at 5.5 s, and the fourth at about 20
    // s, just before the check at 20.5 s.
    stepSeconds(4.5f);
    EXPECT_EQ(spawn().totalDragons.size(), 0u);
    stepSeconds(1.0f);
    EXPECT_EQ(spawn().totalDragons.size(), 1u);
    stepSeconds(15.0f);  // 20.5 s
    EXPECT_EQ(spawn().totalDragons.size(), 4u);
    std::size_t most = 0;
    // Looks at every one of the 2400 frames, because a fifth dragon that came and went would
    // escape a single check at the end.
    for (int i = 0; i < 60 * 40; ++i) {
        stepFrames(1);
        most = std::max(most, spawn().totalDragons.size());
    }
    EXPECT_EQ(most, 4u);
    // There are five seats in all, so four dragons in the air leave exactly one free.
    EXPECT_EQ(spawn().availableSeats.size(), 1u);

    DragonMoving& d = *flying().front();
    d.dragonDeath();
    ASSERT_TRUE(stepUntil([&] { return spawn().totalDragons.size() == 3; }, 3))
        << "its death clip removes it";
    // The five seconds run from the removal, not from the death: 4.8 s after it there are still
    // three dragons, and at 5.2 s the replacement is there.
    stepSeconds(4.8f);
    EXPECT_EQ(spawn().totalDragons.size(), 3u);
    stepSeconds(0.4f);
    EXPECT_EQ(spawn().totalDragons.size(), 4u);
}

TEST_F(DragonScenario, DragonsFlyTheirPathsToTheHousesAndMoveOnToOthers) {
    load(true);
    // A set of seats, so a dragon that hovers for hundreds of frames at one path end counts once.
    // Four different ends out of the five have to turn up within the 150 s.
    std::set<int> endsReached;
    for (int i = 0; i < 60 * 150; ++i) {
        stepFrames(1);
        for (auto* m : flying())
            if (state(m->object()) == DragonStates::Hover) endsReached.insert(m->seat);
    }
    EXPECT_GE(endsReached.size(), 4u) << "dragons reach the path ends and are sent on";
    EXPECT_EQ(spawn().totalDragons.size(), 4u);
}

TEST_F(DragonScenario, AShotAtAFlyingDragonKillsItScoresTenOnceAndCountsOneKill) {
    load(true);
    DragonMoving& d = holdDragon(firstFlying(), {0, 25, 220});
    // The dragon is destroyed before the test ends, which would leave `d` dangling. The reference
    // turns false instead, and that is how the removal is checked at the end.
    ef::Ref<ef::SceneObject> dragon = d.object();
    aimAt(neck(d));
    EXPECT_LT(aimError(neck(d)), 0.2f);
    const int lives = ui().totalLifes;
    fireAndFinish();
    // One bullet gives two impacts here, yet the score rises by 10 and the kill count by 1. The
    // neck is chosen as the aim to bring about just this double strike.
    EXPECT_EQ(countLog("TargetHitted Calling"), 2) << "head and body both struck";
    EXPECT_EQ(ui().score, 10);
    EXPECT_EQ(spawn().dragonCount, 1);
    EXPECT_EQ(ui().totalLifes, lives) << "a hit costs no life";
    ASSERT_TRUE(dragon);
    EXPECT_EQ(dragon->tag, "Untagged");
    EXPECT_TRUE(dragon->getComponent<DragonMoving>()->dying());
    stepSeconds(6);
    EXPECT_FALSE(dragon) << "fallen and removed";
}

TEST_F(DragonScenario, ADragonEnteringTheLineOfFireAfterLaunchIsStruckButTheShotIsAMiss) {
    load(true);
    // Parked well off the line to the empty sky, so the launch finds no dragon ahead. What the
    // shot is worth is settled at launch, and moving the dragon in afterwards must not change it.
    DragonMoving& d = holdDragon(firstFlying(), {300, 120, 300});
    ef::Ref<ef::SceneObject> dragon = d.object();
    aimAt({0, 30, 400});  // empty sky
    const int lives = ui().totalLifes;
    ef::Button* fire = ef::ui::findButton(scene(), "fireButton");
    ASSERT_TRUE(fire->click());
    stepFrames(1);
    // Into the line of fire, ahead of the bullet.
    const ef::Vector3 ahead = eyes().transform().position() + eyes().transform().forward() * 250.0f;
    // Solves for the position that puts the neck on the line of fire, 250 units from the eyes: the
    // neck lies at position + rotation * offset, so the turned offset is taken off the wanted
    // point. The offset is the same one neck() uses.
    d.transform().setPosition(ahead - d.transform().rotation() * ef::Vector3(0, 1.25f, 4.75f));
    waitForShotEnd();
    EXPECT_GE(countLog("TargetHitted Calling"), 1) << "struck";
    EXPECT_EQ(countLog("Missed"), countLog("TargetHitted Calling")) << "every impact of the shot is a miss";
    EXPECT_EQ(ui().score, 0);
    // Head and body may both log a miss, but the shot as a whole costs a single life.
    EXPECT_EQ(ui().totalLifes, lives - 1);
    ASSERT_TRUE(dragon);
    EXPECT_EQ(dragon->tag, "Dragon");
    EXPECT_FALSE(dragon->getComponent<DragonMoving>()->dying());
}

TEST_F(DragonScenario,
       OnAFreshDeviceTheThirdKillBringsTheAttackMovieWhichEndsTheMatchUnlessTheDragonIsKilled) {
    load(false);
    // 0 means the attack movie has not been seen. It turns to 1 once the movie begins, and from
    // then on an attack wave comes without it.
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ATM), 0);
    for (int kill = 0; kill < 3; ++kill) {
        // The three victims hang side by side at x = -20, 0 and 20, all at the same height and
        // depth.
        killWithAShot({-20.0f + 20.0f * static_cast<float>(kill), 25, 220});
        EXPECT_EQ(ui().score, 10 * (kill + 1));
        if (kill < 2) {
            EXPECT_FALSE(GameManager::instance->dragonMovie);
        }
    }
    // The end of the third kill's shot started the movie.
    EXPECT_TRUE(GameManager::instance->dragonMovie);
    EXPECT_TRUE(Gun::instance->dragonMovie());
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ATM), 1);
    ASSERT_TRUE(spawn().helpPanel);
    EXPECT_TRUE(spawn().helpPanel->activeSelf());
    const std::string full = spawn().helpText;
    const std::string typedSoFar = spawn().helpTextObect->text;
    EXPECT_LT(typedSoFar.size(), full.size());
    // The help text is typed out bit by bit, so what shows at any moment must be a shorter
    // beginning of the full text. No attack dragon exists until the typing is done and a short
    // pause has passed.
    EXPECT_EQ(full.substr(0, typedSoFar.size()), typedSoFar);
    ASSERT_TRUE(stepUntil([&] { return spawn().helpTextObect->text == full; }, 20));
    EXPECT_TRUE(spawn().totalAttackDragons.empty());
    stepSeconds(2.2f);

    // The movie: attack camera on, the landing dragon down the landing path.
    ASSERT_EQ(spawn().totalAttackDragons.size(), 1u);
    ef::Ref<ef::SceneObject> attacker = *spawn().totalAttackDragons[0];
    EXPECT_FALSE(spawn().helpPanel->activeSelf());
    EXPECT_TRUE(spawn().attackCamera->activeSelf());
    EXPECT_TRUE(spawn().helpTextBlinking->activeSelf());
    EXPECT_TRUE(attacker->getComponent<AttackDragonLanding>()->enabled());
    // The order matters: the landing component flies the dragon down, then AttackDragon is
    // switched on, and only after that does the attack camera go off and give the controls back.
    ASSERT_TRUE(stepUntil([&] { return state(*attacker) == DragonStates::Land; }, 40)) << "landed";
    ASSERT_TRUE(stepUntil([&] { return attacker->getComponent<AttackDragon>()->enabled(); }, 5))
        << "AttackComplete";
    ASSERT_TRUE(stepUntil([&] { return !spawn().attackCamera->activeSelf(); }, 10)) << "hideAttackCamera";
    EXPECT_FALSE(GameManager::instance->dragonMovie);
    EXPECT_FALSE(Gun::instance->dragonMovie());

    // It flies at the player and breathes fire; kill it before the four seconds are out.
    ASSERT_TRUE(stepUntil([&] { return spawn().playerBurining->emitting; }, 40)) << "fire at the player";
    const double fireAt = ef::Time::time();
    AttackDragon* a = attacker->getComponent<AttackDragon>();
    aimAt(attacker->transform().transformPoint({0, 0, 0}));
    fireAndFinish();
    // Three flying dragons at 10 each make 30, and the attack dragon adds 20.
    EXPECT_EQ(ui().score, 50);
    // `a` belongs to the attacker and dies with it, so the reference is tested before `a` is read.
    EXPECT_TRUE(a == nullptr || !attacker || a->isDead || state(*attacker) == DragonStates::Death);
    ASSERT_TRUE(stepUntil([&] { return !attacker; }, 4)) << "removed";
    EXPECT_LT(ef::Time::time() - fireAt, 4.0);
    EXPECT_FALSE(spawn().playerBurining->emitting);
    // Waits well past the four seconds after which the fire would have ended the match, to show
    // that the kill called that end off.
    stepSeconds(6);
    EXPECT_FALSE(ui().gameOver) << "the match goes on";
    EXPECT_FALSE(spawn().helpTextBlinking->activeSelf());
}

TEST_F(DragonScenario, AnAttackDragonThatBreathesFireAtThePlayerEndsTheMatchFourSecondsLater) {
    load(true);
    // Stands in for three real kills. With the movie already seen, the call puts an attack dragon
    // on the list at once, without a frame in between.
    spawn().dragonCount = 3;
    spawn().manageAttackDragon();
    ASSERT_FALSE(spawn().totalAttackDragons.empty());
    ASSERT_TRUE(stepUntil([&] { return spawn().playerBurining->emitting; }, 60)) << "fire at the player";
    stepSeconds(3.9f);
    EXPECT_FALSE(ui().gameOver);
    stepSeconds(0.2f);
    EXPECT_TRUE(ui().gameOver);
    ASSERT_TRUE(GameManager::instance->gameOverPanel);
    EXPECT_TRUE(GameManager::instance->gameOverPanel->activeInHierarchy());
    const std::size_t before = spawn().totalDragons.size();
    stepSeconds(10);
    // One dragon may already have been due when the match ended. At one every five seconds, ten
    // seconds of continued spawning could bring two.
    EXPECT_LE(spawn().totalDragons.size(), before + 1) << "spawning has stopped";
}

TEST_F(DragonScenario, WavesSendOneOrTwoAttackDragonsAtHeight245OnFreeSeats) {
    load(true);
    std::set<std::size_t> sizes;
    // Whether a wave has one or two dragons is drawn at random, so seeds are tried until both
    // sizes have been seen, eleven at the most.
    for (std::uint64_t seed = 1; seed < 12 && sizes.size() < 2; ++seed) {
        ef::Random::seed(seed);
        spawn().dragonCount = 3;
        spawn().manageAttackDragon();
        ASSERT_EQ(spawn().totalAttackDragons.size(), 1u);
        auto check = [&](ef::SceneObject& o) {
            auto* a = o.getComponent<AttackDragon>();
            EXPECT_TRUE(a->enabled());
            EXPECT_FALSE(o.getComponent<AttackDragonLanding>()->enabled());
            EXPECT_EQ(o.transform().position().y, 245.0f);
            EXPECT_TRUE(a->seat >= 1 && a->seat <= 3);
            EXPECT_EQ(
                std::count(spawn().availableAttackSeats.begin(), spawn().availableAttackSeats.end(), a->seat),
                0);
        };
        check(*spawn().totalAttackDragons[0]);
        const int firstSeat = spawn().totalAttackDragons[0]->getComponent<AttackDragon>()->seat;
        stepSeconds(13.9f);
        EXPECT_EQ(spawn().totalAttackDragons.size(), 1u);
        // The second dragon is due about 14 s after the first. The result of the wait is left
        // unchecked, because a wave of one is just as valid.
        stepUntil([&] { return spawn().totalAttackDragons.size() == 2; }, 0.3f);
        if (spawn().totalAttackDragons.size() == 2) {
            check(*spawn().totalAttackDragons[1]);
            EXPECT_NE(spawn().totalAttackDragons[1]->getComponent<AttackDragon>()->seat, firstSeat);
        }
        sizes.insert(spawn().totalAttackDragons.size());
        // Walks a copy of the list, so a dragon taken off it by its death cannot upset the loop.
        for (auto& r : std::vector<ef::Ref<ef::SceneObject>>(spawn().totalAttackDragons))
            r->getComponent<AttackDragon>()->setDragonDeath();
        stepSeconds(1.2f);
        // A multiset keeps duplicates, so a seat handed back twice shows up as well as one that
        // was never returned.
        std::multiset<int> seats(spawn().availableAttackSeats.begin(), spawn().availableAttackSeats.end());
        EXPECT_EQ(seats, (std::multiset<int>{1, 2, 3}));
        EXPECT_FALSE(ui().gameOver);
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));
}

TEST_F(DragonScenario, AHouseBurnsWhileADragonHoversAtItsPathEndAndThreeSecondsAfter) {
    load(true);
    DragonMoving* hovering = nullptr;
    ASSERT_TRUE(stepUntil(
        [&] {
            for (auto* m : flying())
                if (state(m->object()) == DragonStates::Hover) hovering = m;
            return hovering != nullptr;
        },
        90));
    const int seat = hovering->seat;
    // The seat is also the number of the path end: a dragon with seat 3 hovers at PathEnd3.
    ef::SceneObject* endObj = scene().findAny("PathEnd" + std::to_string(seat));
    ASSERT_NE(endObj, nullptr);
    PathEnd* end = endObj->getComponent<PathEnd>();
    ef::ParticleEmitter* flames = end->homeFire->getComponent<ef::ParticleEmitter>();
    ef::AudioSource* crackle = end->homeFire->parent()->getComponent<ef::AudioSource>();
    ef::Ref<ef::SceneObject> dragon = hovering->object();
    stepSeconds(2.0f);
    EXPECT_TRUE(flames->emitting) << "burning while the dragon hovers";
    EXPECT_TRUE(crackle->isPlaying());
    ASSERT_TRUE(stepUntil([&] { return !dragon || state(*dragon) != DragonStates::Hover; }, 5)) << "sent on";
    // Halfway through the three seconds the fire outlasts the visit. It then has up to 3 s more to
    // go out, so the check does not hang on the exact frame.
    stepSeconds(1.5f);
    EXPECT_TRUE(flames->emitting) << "still burning after the dragon left";
    EXPECT_TRUE(end->homeFire->children()[0]->activeSelf()) << "smoke";
    ASSERT_TRUE(stepUntil([&] { return !flames->emitting; }, 3));
    EXPECT_FALSE(crackle->isPlaying());
}

// Dragons killed at their path ends at every moment of the hover, the last ones as the hover's
// wait runs out: a free seat is never free twice nor held by a living dragon.
TEST_F(DragonScenario, SeatsStayWholeOverALongRunWithKillsAtThePathEnds) {
    load(true);
    int kills = 0;
    float killAfter = 0.3f;
    std::vector<std::pair<ef::Ref<DragonMoving>, double>> hovering;
    for (int frame = 0; frame < 60 * 60 * 5; ++frame) {
        stepFrames(1);
        for (auto* m : flying()) {
            if (state(m->object()) != DragonStates::Hover || m->dying()) continue;
            const bool known =
                std::any_of(hovering.begin(), hovering.end(), [&](auto& h) { return h.first.get() == m; });
            // Notes when this hover began. The entry is dropped once the hover ends, so a later
            // hover of the same dragon starts its own clock.
            if (!known) hovering.emplace_back(ef::Ref<DragonMoving>(m), ef::Time::time());
        }
        for (auto& [d, since] : hovering) {
            if (!d || d->dying() || state(d->object()) != DragonStates::Hover) continue;
            if (ef::Time::time() - since >= killAfter) {
                d->dragonDeath();
                ++kills;
                // Runs through waits of 0.3, 1.2, 2.1, 3.0, 3.9 and 4.8 s, then starts over at
                // 0.3, so that kills fall early, midway and late in the hover.
                killAfter = killAfter > 4.6f ? 0.3f : killAfter + 0.9f;
            }
        }
        std::erase_if(hovering, [](auto& h) {
            return !h.first || h.first->dying() || state(h.first->object()) != DragonStates::Hover;
        });

        // Free seats plus those of living dragons must be exactly 1 to 5 in every frame. With
        // dragons on 1, 2, 4 and 5, seat 3 must be free; a second 3, or none, fails. A dying
        // dragon is left out, so its seat has to be free again as soon as it starts to die.
        std::multiset<int> seats(spawn().availableSeats.begin(), spawn().availableSeats.end());
        for (auto* m : flying())
            if (!m->dying()) seats.insert(m->seat);
        ASSERT_EQ(seats, (std::multiset<int>{1, 2, 3, 4, 5}))
            << "frame " << frame << " after " << kills << " kills";
    }
    EXPECT_GE(kills, 10);
}

// A shot dragon's fall stands still while the match is paused and turns as far in a second
// at 30, 60 or 144 frames a second.
TEST_F(DragonScenario, AFallingDragonHoldsStillWhilePausedAndTurnsAlikeAtAnyFrameRate) {
    load(true);
    float turned[3] = {};
    const float rates[3] = {30, 60, 144};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rates[i]);
        DragonMoving& d = holdDragon(firstFlyingNotDying(), {0, 60, 220});
        ef::Ref<ef::SceneObject> dragon = d.object();
        d.dragonDeath();
        ASSERT_TRUE(stepUntil([&] { return d.isDead; }, 3));
        GameManager::instance->pauseButtonClicked();
        const ef::Quaternion still = dragon->transform().rotation();
        // The second argument is the length of a frame, so the same second is played in 30, 60 or
        // 144 steps. The pause must hold the fall still in each of them.
        stepSeconds(1, 1 / rates[i]);
        EXPECT_LT(ef::Math::angle(still * ef::Vector3(0, 0, 1),
                                  dragon->transform().rotation() * ef::Vector3(0, 0, 1)),
                  1e-3f);
        GameManager::instance->resumeButtonĆlicked();
        const ef::Quaternion before = dragon->transform().rotation();
        stepSeconds(0.5f, 1 / rates[i]);
        turned[i] = ef::Math::angle(before * ef::Vector3(0, 0, 1),
                                    dragon->transform().rotation() * ef::Vector3(0, 0, 1));
        stepSeconds(4);
    }
    // Shows that the dragon really turns; otherwise three falls without any turning would agree
    // perfectly. The run at 60 frames a second is then the measure, and the others may differ from
    // it by 5%.
    EXPECT_GT(turned[1], 5.0f);
    EXPECT_NEAR(turned[0], turned[1], turned[1] * 0.05f);
    EXPECT_NEAR(turned[2], turned[1], turned[1] * 0.05f);
}

// Two dragons' visits overlapping at one path end: the house burns while either is there and
// goes out three seconds after the last has left, or right after the last of them died there.
TEST_F(DragonScenario, OverlappingVisitsAtAPathEndLeaveNoFireWithoutADragon) {
    load(true);
    ef::SceneObject* endObj = scene().findAny("PathEnd1");
    ASSERT_NE(endObj, nullptr);
    PathEnd* end = endObj->getComponent<PathEnd>();
    ef::ParticleEmitter* flames = end->homeFire->getComponent<ef::ParticleEmitter>();
    std::vector<DragonMoving*> pair;
    ASSERT_TRUE(stepUntil([&] { return flying().size() >= 2; }, 15));
    for (DragonMoving* m : flying()) {
        if (pair.size() < 2) pair.push_back(&holdDragon(*m, {0, 500, 0}));
    }
    ef::SceneObject* legsA = pair[0]->object().findChild("Legs");
    ef::SceneObject* legsB = pair[1]->object().findChild("Legs");
    ASSERT_TRUE(legsA && legsB);
    // The dragon placed with its legs on the end point, or far away in the sky.
    auto visit = [&](DragonMoving* d, bool there) {
        // The distance from the dragon's origin to its legs. Taking it off the end point puts the
        // legs there rather than the origin: legs 2 below the origin place the dragon 2 above the
        // point.
        const ef::Vector3 legs =
            d->object().findChild("Legs")->transform().position() - d->transform().position();
        d->transform().setPosition(there ? endObj->transform().position() - legs : ef::Vector3(0, 500, 0));
    };
    visit(pair[0], true);
    stepSeconds(1);
    visit(pair[1], true);
    stepSeconds(2);
    EXPECT_TRUE(flames->emitting) << "two dragons are there";
    visit(pair[0], false);
    // Longer than the three seconds a fire lasts after a visit. If the first dragon's leaving
    // alone put the fire out, it would be dark by now, though the second is still there.
    stepSeconds(4);
    EXPECT_TRUE(flames->emitting) << "the second dragon is still there";
    visit(pair[1], false);
    stepSeconds(3.2f);
    EXPECT_FALSE(flames->emitting) << "both have gone";

    visit(pair[0], true);
    stepSeconds(2);
    ASSERT_TRUE(flames->emitting);
    pair[0]->dragonDeath();  // dies over the house and is removed there
    // Set after the death call, so that the body is not carried off and the visit ends by the
    // dragon's removal, not by its leaving.
    pair[0]->stopMoving = true;
    stepSeconds(8);
    EXPECT_FALSE(flames->emitting) << "the dead dragon put its fire out";
}

// A dragon roars as it arrives over its house, as loud as the sound switch lets it.
TEST_F(DragonScenario, ADragonRoarsAsItArrivesAtItsPathEnd) {
    load(true);
    ASSERT_NE(SoundManager::instance, nullptr);
    ef::AudioSource& voice = *SoundManager::instance->dragonAudioSource;
    bool roared = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            for (auto* m : flying())
                if (state(m->object()) == 7) {
                    // Taken in the very frame the arrival is first seen, since the voice may have
                    // fallen silent or changed its clip later.
                    roared = voice.isPlaying() && voice.clip == SoundManager::instance->dragonRoarClip;
                    return true;
                }
            return false;
        },
        90));
    EXPECT_TRUE(roared);
    EXPECT_EQ(voice.volume, 1.0f);
}

// The first attack movie gives the controls back within about 15 s of its start, and the help
// text has been typed out in full before that.
TEST_F(DragonScenario, TheFirstAttackMovieGivesTheControlsBackWithinFifteenSeconds) {
    load(false);
    for (int kill = 0; kill < 3; ++kill) killWithAShot({-20.0f + 20.0f * static_cast<float>(kill), 25, 220});
    ASSERT_TRUE(GameManager::instance->dragonMovie);
    const double start = ef::Time::time();
    const std::string full = spawn().helpText;
    // -1 stands for not typed yet. The wait below fills in the first moment the whole text is
    // seen, and the check for a value above 0 fails if that never happened.
    double typedAt = -1;
    ASSERT_TRUE(stepUntil(
        [&] {
            if (typedAt < 0 && spawn().helpTextObect->text == full) typedAt = ef::Time::time() - start;
            return !GameManager::instance->dragonMovie;
        },
        40));
    // The wait allows 40 s, far more than the limit, so a movie that runs too long fails here with
    // its real length instead of a bare timeout. Half a second of slack is added to the 15.
    const double back = ef::Time::time() - start;
    EXPECT_GT(typedAt, 0) << "the help text finished typing";
    EXPECT_LT(typedAt, back);
    EXPECT_LE(back, 15.5) << "the help text was typed after " << typedAt << " s";
}

// The state dump while the app is away in the middle of a followed shot at a dragon: the clock
// stands at 0 and the dragon lives, for as long as the pause lasts; resumed, the shot kills it.
TEST_F(DragonScenario, TheDumpShowsTheClockStoppedAndTheTargetAliveWhileAwayDuringAShot) {
    load(true);
    DragonMoving& d = holdDragon(firstFlyingNotDying(), {0, 25, 220});
    ef::Ref<ef::SceneObject> dragon = d.object();
    aimAt(neck(d));
    ASSERT_TRUE(ef::ui::findButton(scene(), "fireButton")->click());
    AS_ActionCamera* cam = GameManager::instance->actionCamera.get();
    // Goes on only when the camera follows a detected target and the clock is already slowed. The
    // pause then has to take the clock from slow motion to 0, not from normal speed.
    ASSERT_TRUE(stepUntil([&] { return cam->Detected && ef::Time::timeScale() < 1; }, 2));
    const int dragonsBefore = dumpState(engine)["dragons"].get<int>();
    engine.postApplicationPause(true);
    for (int second = 0; second < 10; ++second) {
        // Frames keep being stepped while the game's clock stands still, so anything that ignores
        // the pause would show up in one of the ten checks.
        stepSeconds(1);
        const nlohmann::json state = dumpState(engine);
        ASSERT_EQ(state["timeScale"].get<float>(), 0.0f) << "after " << second + 1 << " s away";
        ASSERT_TRUE(state["gamePaused"].get<bool>());
        ASSERT_EQ(state["dragons"].get<int>(), dragonsBefore);
        ASSERT_TRUE(dragon && !dragon->getComponent<DragonMoving>()->dying());
        ASSERT_EQ(ui().score, 0);
    }
    engine.postApplicationPause(false);
    ASSERT_TRUE(ef::ui::findButton(scene(), "resumeButton")->click());
    // The dragon may already be gone when the condition is looked at, so the reference is tested
    // before its component is asked for.
    ASSERT_TRUE(stepUntil([&] { return !dragon || dragon->getComponent<DragonMoving>()->dying(); }, 10));
    EXPECT_EQ(ui().score, 10);
}

}  // namespace
