/*
 * Runs an attacking dragon, and the landing dragon that becomes one, through a scene whose time
 * the tests step by hand, then checks animation state, flames, sound, seats and whether the match
 * is lost. The fixture wires UI, game-over panel, spawner and an inactive-landing template once
 * per test. Values such as path and life are written to the template first and then cloned, so the
 * clone starts with them. Animation clips are not played for their events: tests call
 * startBreathFire, flyHit, setDragonDeath or AttackComplete where a clip would.
 */
#include "DragonTestKit.hpp"
#include "dragons/AttackCamera.hpp"
#include "dragons/DragonStates.hpp"
#include "match/GameManager.hpp"

namespace {

class AttackDragonTest : public DragonFixture {
  protected:
    // The template carries both flight components, with landing disabled, so a plain clone attacks
    // at once. Landing tests swap the two enabled flags on the template before cloning.
    AttackDragonTest() {
        ui = &makeUi();
        panel = &scene().createObject("GameOverPanel");
        panel->setActive(false);
        ui->gameOverPanel = *panel;
        ef::SceneObject& spawnObj = scene().createObject("Spawner");
        spawn = &spawnObj.addComponent<DragonSpawn>();
        spawn->availableAttackSeats = {2, 3};  // seat 1 is held by the dragon under test
        ef::SceneObject& flames = scene().createObject("PlayerBurning");
        spawn->playerBurining = flames.addComponent<ef::ParticleEmitter>();
        spawn->playerBurining->emitting = false;
        tmpl = &dragonTemplate<AttackDragon>("AttackDragon", "Attack");
        tmpl->addComponent<AttackDragonLanding>().setEnabled(false);
    }

    // Clones the template as a live attacker on seat 1 and lists it with the spawner by hand,
    // since no wave created it. The settings stay on the template until the next call overwrites
    // them. The default life of 75 survives two hits of 25; tests that need a one-hit kill pass
    // 25.
    AttackDragon& send(DragonSpawn::Path p, int life = 75) {
        auto* a = tmpl->getComponent<AttackDragon>();
        a->path = p;
        a->seat = 1;
        a->dragonLife = life;
        ef::SceneObject& clone = ef::instantiate(*tmpl);
        spawn->totalAttackDragons.emplace_back(clone);
        stepFrames(1);  // its creation step runs before its first tick
        return *clone.getComponent<AttackDragon>();
    }

    GameUI* ui = nullptr;
    ef::SceneObject* panel = nullptr;
    DragonSpawn* spawn = nullptr;
    ef::SceneObject* tmpl = nullptr;
};

// Arriving only stops the dragon. Ten further seconds pass without startBreathFire, well beyond
// the four-second countdown, to show that hovering alone never starts it.
TEST_F(AttackDragonTest, StopsWithState7AtThePathEndAndBurnsThePlayerOnlyWhenItsClipSaysSo) {
    AttackDragon& a = send(path({{0, 0, 10}, {0, 0, 20}}));
    stepSeconds(2.5f);
    EXPECT_EQ(state(a.object()), DragonStates::Hover);
    EXPECT_TRUE(a.stopMoving);
    EXPECT_FALSE(spawn->playerBurining->emitting);
    stepSeconds(10);
    EXPECT_FALSE(ui->gameOver);
}

// The two steps bracket the deadline: still playing at 3.9 s, lost at 4.1 s.
TEST_F(AttackDragonTest, ItsFireEndsTheMatchFourSecondsLater) {
    AttackDragon& a = send(path({{0, 0, 10}, {0, 0, 20}}));
    a.startBreathFire();
    EXPECT_EQ(a.animationState, DragonStates::FireAtPlayer);
    EXPECT_TRUE(a.fireObject->activeSelf());
    EXPECT_TRUE(spawn->playerBurining->emitting);
    stepSeconds(3.9f);
    EXPECT_FALSE(ui->gameOver);
    stepSeconds(0.2f);
    EXPECT_TRUE(ui->gameOver);
    EXPECT_TRUE(panel->activeSelf());
}

// The fire starts at 0 s, the fatal hit lands at 1 s and setDragonDeath comes at 2 s, inside the
// four seconds. The final step runs to about 8 s, far past the deadline, so a countdown left
// running would show. Seat 1 joins the free seats 2 and 3, giving three.
TEST_F(AttackDragonTest, KillingAndRemovingItBeforeThenSavesTheMatch) {
    // Held by Ref because the object is destroyed during the test; the Ref then tests false, where
    // a plain reference would dangle.
    ef::Ref<AttackDragon> a = send(path({{0, 0, 10}, {0, 0, 20}}), 25);
    a->startBreathFire();
    stepSeconds(1);
    a->dragonHit(25);
    EXPECT_EQ(state(a->object()), DragonStates::Death);
    EXPECT_FALSE(a->fireObject->activeSelf());
    stepSeconds(1);
    a->setDragonDeath();
    EXPECT_FALSE(spawn->playerBurining->emitting);
    EXPECT_TRUE(spawn->totalAttackDragons.empty());
    EXPECT_EQ(spawn->availableAttackSeats.size(), 3u);
    stepSeconds(1.1f);
    EXPECT_FALSE(a);
    stepSeconds(5);
    EXPECT_FALSE(ui->gameOver);
}

// A wound leaves the countdown running: 1 s before the hit plus 3.1 s after it makes 4.1 s.
// Because the fire had begun, flyHit goes back to FireAtPlayer and not to Fly.
TEST_F(AttackDragonTest, AWoundDuringTheFireHidesItButTheMatchIsStillLost) {
    AttackDragon& a = send(path({{0, 0, 10}, {0, 0, 20}}));
    // With the sound switch on, the later check that the audio has stopped means something; with
    // it off the source could be silent anyway.
    ef::Prefs::setInt("SC", 1);
    a.startBreathFire();
    stepSeconds(1);
    a.dragonHit(25);
    EXPECT_EQ(a.dragonLife, 50);
    EXPECT_EQ(state(a.object()), DragonStates::Hit);
    EXPECT_FALSE(a.fireObject->activeSelf());
    EXPECT_FALSE(a.dragonAudioSource->isPlaying());
    a.flyHit();
    EXPECT_EQ(state(a.object()), DragonStates::FireAtPlayer);
    stepSeconds(3.1f);
    EXPECT_TRUE(ui->gameOver);
}

TEST_F(AttackDragonTest, AHitBeforeTheFireReturnsToFlight) {
    AttackDragon& a = send(path({{0, 0, 100}, {0, 0, 200}}));
    a.dragonHit(25);
    a.flyHit();
    EXPECT_EQ(state(a.object()), DragonStates::Fly);
}

// The panel, hidden by the fixture, serves as the witness: a second game-over sequence would show
// it, while gameOver is already true and could tell nothing.
TEST_F(AttackDragonTest, AfterTheMatchEndedItsFireShowsButCannotEndItAgain) {
    AttackDragon& a = send(path({{0, 0, 10}, {0, 0, 20}}));
    ui->gameOver = true;
    a.startBreathFire();
    EXPECT_TRUE(a.fireObject->activeSelf());
    stepSeconds(5);
    EXPECT_FALSE(panel->activeSelf()) << "the kill sequence ended at once";
}

TEST_F(AttackDragonTest, TheLandingDragonFliesOnAfterGameOverWithoutTurning) {
    auto* l = tmpl->getComponent<AttackDragonLanding>();
    // Only the landing component may move this clone, otherwise the attack flight would blur the
    // result.
    tmpl->getComponent<AttackDragon>()->setEnabled(false);
    l->setEnabled(true);
    l->path = path({{50, 0, 50}, {60, 0, 60}});
    ef::SceneObject& clone = ef::instantiate(*tmpl);
    stepFrames(2);
    ui->gameOver = true;
    const ef::Quaternion r = clone.transform().rotation();
    const ef::Vector3 p = clone.transform().position();
    stepSeconds(1);
    EXPECT_EQ(clone.transform().rotation(), r);
    EXPECT_GT(ef::Math::distance(clone.transform().position(), p), 9.0f);
}

// Landing and attack share one object and take turns through their enabled flags. AttackComplete
// must switch both flags, return the animation to Fly and set the attack camera's animator State
// to 1. The attack then picks its own first way point on the next frame, and the shrinking
// distance proves it really flies there.
TEST_F(AttackDragonTest, LandingHandsOverToTheAttackFromTheFirstAttackWayPoint) {
    ef::SceneObject& camObj = scene().createObject("AttackCamera");
    camObj.addComponent<ef::Animator>();
    ef::SceneObject& gmObj = scene().createObject("GameManager");
    auto& gm = gmObj.addComponent<GameManager>();
    gm.attackCamera = camObj;
    stepFrames(1);

    auto* attackT = tmpl->getComponent<AttackDragon>();
    attackT->path = path({{-40, 20, 150}, {0, 5, 80}});
    attackT->setEnabled(false);
    auto* landT = tmpl->getComponent<AttackDragonLanding>();
    landT->setEnabled(true);
    landT->path = path({{0, 0, 10}, {0, 0, 20}});
    ef::SceneObject& clone = ef::instantiate(*tmpl);
    stepSeconds(2.5f);
    EXPECT_EQ(state(clone), DragonStates::Land) << "landed";
    auto* land = clone.getComponent<AttackDragonLanding>();
    auto* attack = clone.getComponent<AttackDragon>();
    land->AttackComplete();
    EXPECT_EQ(state(clone), DragonStates::Fly);
    EXPECT_FALSE(land->enabled());
    EXPECT_TRUE(attack->enabled());
    EXPECT_EQ(camObj.getComponent<ef::Animator>()->getInteger("State"), 1);
    stepFrames(1);
    EXPECT_EQ(attack->currentTarget.get(), attack->path[0].get());
    const float before =
        ef::Math::distance(clone.transform().position(), attack->path[0]->transform().position());
    stepSeconds(2);
    EXPECT_LT(ef::Math::distance(clone.transform().position(), attack->path[0]->transform().position()),
              before);
}

TEST_F(AttackDragonTest, TheAttackCameraClearsBothMovieFlagsOneSecondAfterItsClipSaysSo) {
    ef::SceneObject& gmObj = scene().createObject("GameManager");
    auto& gm = gmObj.addComponent<GameManager>();
    stepFrames(1);
    ef::SceneObject& camObj = scene().createObject("AttackCamera");
    // This pose is set before AttackCamera is added, so it is the one the component can store. The
    // later turn to (30, 100, 0) stands in for the clip moving the camera, and hiding must undo
    // it.
    camObj.transform().setEulerAngles({10, 200, 0});
    auto& cam = camObj.addComponent<AttackCamera>();
    gm.dragonMovie = true;
    camObj.transform().setEulerAngles({30, 100, 0});
    cam.hideAttackCamera();
    stepSeconds(0.95f);
    EXPECT_TRUE(camObj.activeSelf());
    EXPECT_TRUE(gm.dragonMovie);
    stepSeconds(0.1f);
    EXPECT_FALSE(camObj.activeSelf());
    EXPECT_FALSE(gm.dragonMovie);
    EXPECT_LT(ef::Math::angle(camObj.transform().rotation(), ef::Math::euler(10, 200, 0)), 0.01f)
        << "back at its stored pose for the next showing";
}

}  // namespace
