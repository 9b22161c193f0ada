/*
 * Exercises a small dragon's flight along its way points, its turning, fire, wounds, death and
 * fall, and the return of its seat to the spawner. Each test launches a clone from a template on
 * seat 5, which the fixture leaves out of the free list, then steps time or calls the dragon's
 * methods directly. Death has two stages that the tests keep apart: dragonDeath starts dying and
 * frees the seat, and setDragonDeath later removes the dragon from the spawner's list and starts
 * the fall.
 */
#include <algorithm>

#include "DragonTestKit.hpp"
#include "dragons/DragonStates.hpp"

namespace {

class DragonMovingTest : public DragonFixture {
  protected:
    DragonMovingTest() {
        ui = &makeUi();
        ef::SceneObject& spawnObj = scene().createObject("Spawner");
        spawn = &spawnObj.addComponent<DragonSpawn>();
        spawn->availableSeats = {1, 2, 3, 4};  // seat 5 is held by the dragon under test
        tmpl = &dragonTemplate<DragonMoving>("SmallDragon", "Dragon");
    }

    // A live dragon on seat 5 flying `p`, placed at `at` facing +Z.
    DragonMoving& launch(DragonSpawn::Path p, ef::Vector3 at = {0, 0, 0}) {
        // Path, seat and position go on the template because the clone copies them. Unlike a
        // spawned dragon, this one is added to totalDragons by hand. No frame is stepped here, so
        // a test can check the starting state or call methods before the dragon has moved.
        auto* m = tmpl->getComponent<DragonMoving>();
        m->path = p;
        m->seat = 5;
        // The spawner's path for seat 5 must match the one the dragon flies.
        spawn->path5 = p;
        tmpl->transform().setPosition(at);
        ef::SceneObject& clone = ef::instantiate(*tmpl);
        spawn->totalDragons.emplace_back(clone);
        return *clone.getComponent<DragonMoving>();
    }
    // Counts occurrences instead of testing for presence, so a seat handed back twice shows up as
    // 2.
    int freeCount(int seat) const {
        return static_cast<int>(std::count(spawn->availableSeats.begin(), spawn->availableSeats.end(), seat));
    }

    GameUI* ui = nullptr;
    DragonSpawn* spawn = nullptr;
    ef::SceneObject* tmpl = nullptr;
};

// The dragon covers roughly 10 units a second, so the way point at 20 is passed by 2.2 s and the
// one at 40 by 4.4 s. After the last one the target is cleared, and another second must not shift
// the position at all.
TEST_F(DragonMovingTest, FliesEveryWayPointInOrderAndHoversAtTheLastWithState7) {
    DragonMoving& d = launch(path({{0, 0, 20}, {0, 0, 40}}));
    EXPECT_EQ(d.currentTarget.get(), d.path[0].get());
    stepSeconds(2.2f);
    EXPECT_EQ(d.pathCount, 1);
    EXPECT_EQ(d.currentTarget.get(), d.path[1].get());
    stepSeconds(2.2f);
    EXPECT_FALSE(d.currentTarget);
    EXPECT_TRUE(d.stopMoving);
    EXPECT_TRUE(d.stopRotating);
    EXPECT_EQ(state(d.object()), DragonStates::Hover);
    const ef::Vector3 hover = d.transform().position();
    stepSeconds(1);
    EXPECT_EQ(d.transform().position(), hover);
}

// managePath is called without stepping a frame, so the distance is exact: 1 unit at the origin is
// not enough, and 0.99 after the nudge is.
TEST_F(DragonMovingTest, AWayPointCountsOnlyBelowOneUnit) {
    DragonMoving& d = launch(path({{0, 0, 1}, {0, 0, 30}}));
    d.managePath();
    EXPECT_EQ(d.pathCount, 0) << "exactly 1 unit away is not reached";
    d.transform().setPosition({0, 0, 0.01f});
    d.managePath();
    EXPECT_EQ(d.pathCount, 1);
}

// The target lies along +X, 90 degrees from the starting +Z. One frame of 1/60 s gives a slerp
// factor of 3/60 = 0.05, hence about 4.5 degrees.
TEST_F(DragonMovingTest, TurnsTowardItsWayPointAtThreeTimesFrameTime) {
    DragonMoving& d = launch(path({{100, 0, 0}, {200, 0, 0}}));
    stepFrames(1);
    const float turned = ef::Math::angle(ef::Math::identity(), d.transform().rotation());
    EXPECT_NEAR(turned, 90.0f * 3.0f / 60.0f, 0.2f) << "slerp factor 3 x frame time from facing +Z";
}

// No frame runs between starting the fire and the checks, so flames and sound must respond within
// the call itself.
TEST_F(DragonMovingTest, BreathFireShowsAlwaysAndSoundsOnlyWithTheSoundSwitchOn) {
    for (int sc : {0, 1}) {
        ef::Prefs::setInt("SC", sc);
        DragonMoving& d = launch(path({{0, 0, 20}, {0, 0, 40}}));
        d.startBreathFire();
        EXPECT_TRUE(d.fireObject->activeSelf());
        EXPECT_GT(d.breathFire->particleCount(), 0) << "flames visible at once";
        EXPECT_EQ(d.dragonAudioSource->isPlaying(), sc == 1) << "SC " << sc;
        d.stopBreathFire();
        EXPECT_FALSE(d.fireObject->activeSelf());
        EXPECT_FALSE(d.dragonAudioSource->isPlaying());
    }
}

// Life goes 75, 50, 25, 0. The seat is still held after the second hit and comes back with the
// third, before the death animation has finished. Repeated fatal reports must leave the count at
// 1, or two dragons could later share seat 5.
TEST_F(DragonMovingTest, HitsTakeLifeAndTheThirdKillsAndFreesTheSeatOnce) {
    DragonMoving& d = launch(path({{0, 0, 200}, {0, 0, 400}}));
    d.dragonHit(25);
    EXPECT_EQ(d.dragonLife, 50);
    EXPECT_EQ(state(d.object()), DragonStates::Hit);
    d.flyHit();
    EXPECT_EQ(state(d.object()), DragonStates::Fly);
    d.dragonHit(25);
    EXPECT_EQ(freeCount(5), 0);
    d.dragonHit(25);
    EXPECT_EQ(state(d.object()), DragonStates::Death);
    EXPECT_TRUE(d.stopMoving);
    EXPECT_FALSE(d.currentTarget);
    EXPECT_EQ(freeCount(5), 1);
    d.dragonDeath();  // a later fatal report must not free the seat again
    d.dragonHit(25);
    EXPECT_EQ(freeCount(5), 1);
}

// dragonDeath kills without touching dragonLife, so a dying dragon can still show 75. Use dying(),
// not the life value, to tell whether it is doomed.
TEST_F(DragonMovingTest, AFullLifeDragonDiesAtOneScoringHit) {
    DragonMoving& d = launch(path({{0, 0, 200}, {0, 0, 400}}));
    d.dragonDeath();
    EXPECT_EQ(d.dragonLife, 75);
    EXPECT_EQ(state(d.object()), DragonStates::Death);
    EXPECT_TRUE(d.dying());
    EXPECT_FALSE(d.isDead) << "still counted until its death animation calls setDragonDeath";
    EXPECT_EQ(spawn->totalDragons.size(), 1u);
}

TEST_F(DragonMovingTest, SetDragonDeathUncountsTheDragonWhichFallsSpinningAndIsGoneFourSecondsLater) {
    DragonMoving& d = launch(path({{0, 50, 200}, {0, 50, 400}}), {0, 50, 0});
    d.fallSpeed = {0, 2, 0};
    // The dragon destroys itself within the test, so the object is watched through a Ref: alive at
    // 2 s, gone at 4.1 s.
    ef::Ref<ef::SceneObject> obj = d.object();
    d.dragonDeath();
    d.setDragonDeath();
    EXPECT_TRUE(d.isDead);
    EXPECT_TRUE(spawn->totalDragons.empty());
    EXPECT_EQ(countLog("Dragon Death"), 1);
    stepSeconds(2);
    ASSERT_TRUE(obj);
    EXPECT_NEAR(obj->transform().position().y, 40.0f, 0.5f) << "sinks 5 units a second";
    EXPECT_GT(ef::Math::angle(ef::Math::identity(), obj->transform().rotation()), 10.0f);
    stepSeconds(2.1f);
    EXPECT_FALSE(obj);
}

// The dragon that takes its fatal hit while hovering keeps its death: no new path, no
// re-enable, its seat back exactly once — whether or not its fall began before the wait ended.
TEST_F(DragonMovingTest, ADragonKilledAtItsPathEndIsNeverHandedANewPath) {
    for (bool fallStarted : {false, true}) {
        // The previous round gave seat 5 back, so the list is reset to keep it held by the new
        // dragon.
        spawn->availableSeats = {1, 2, 3, 4};
        ef::Ref<DragonMoving> d = launch(path({{0, 0, 10}, {0, 0, 20}}));
        stepSeconds(2.5f);  // arrived at about 2 s; the path-end wait ends at about 7 s
        ASSERT_EQ(state(d->object()), DragonStates::Hover);
        d->dragonDeath();
        // This brings the clock to about 6 s, one second before the wait ends. The 120 single
        // frames below cover the next two seconds, so the end of the wait falls inside the watched
        // span. A fall started here still has two seconds left when they finish, so the dragon
        // remains valid to inspect.
        stepSeconds(3.5f);
        if (fallStarted) d->setDragonDeath();
        const auto pathBefore = d->path;
        // Checked after every frame, because a dragon switched off and on again would look
        // untouched at the end.
        int disables = 0;
        for (int i = 0; i < 120; ++i) {
            stepFrames(1);
            if (!d->enabled()) ++disables;
        }
        EXPECT_EQ(disables, 0);
        EXPECT_EQ(d->seat, 5);
        EXPECT_EQ(d->path.front().get(), pathBefore.front().get());
        EXPECT_EQ(freeCount(5), 1);
        EXPECT_EQ(spawn->availableSeats.size(), 5u);
        EXPECT_EQ(state(d->object()), DragonStates::Death);
        // Removed before the next round launches another dragon on the same seat.
        ef::destroy(d->object());
        stepFrames(1);
    }
}

TEST_F(DragonMovingTest, StandsStillWhileTheMatchIsOver) {
    DragonMoving& d = launch(path({{0, 0, 200}, {0, 0, 400}}));
    ui->gameOver = true;
    stepSeconds(1);
    EXPECT_EQ(d.transform().position(), ef::Vector3(0));
}

}  // namespace
