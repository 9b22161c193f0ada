/*
 * Checks how the spawner hands out seats, paths, skins and birth positions to small dragons, and
 * how kills turn into waves of attack dragons. Kills raise a counter, the end of a shot calls
 * manageAttackDragon, and with three kills that starts a wave: the first ever shows a typed help
 * text and a landing movie, later ones send attackers directly. The stored ATM value separates the
 * two cases, so tests set or delete it to choose one. Seats run through it all: a seat is either
 * free or held by one dragon, and the tests compare whole seat lists to catch lost or doubled
 * ones.
 */
#include <algorithm>
#include <set>

#include "DragonTestKit.hpp"
#include "platform/core/Random.hpp"
#include "platform/ui/Text.hpp"

namespace {

// A spawner wired the way the game scene wires it, built in one go so every part comes alive
// together (the spawner's creation step starts spawning at once).
class DragonSpawnTest : public DragonFixture {
  protected:
    // With false, smallDragon stays unset, so there is nothing to clone small dragons from and the
    // wave tests see attack dragons alone.
    void build(bool withFlyingTemplate = true) {
        ui = &makeUi();
        // Wiring happens on a template so that the spawner's creation step waits until everything
        // is in place. A new field has to be set above the instantiate call at the end, or
        // creation will run without it.
        ef::SceneObject& spawnObj = scene().createTemplate("SpawnerTemplate");
        auto& s = spawnObj.addComponent<DragonSpawn>();
        if (withFlyingTemplate) {
            ef::SceneObject& fly = dragonTemplate<DragonMoving>("SmallDragon", "Dragon");
            s.smallDragon = fly;
        }
        ef::SceneObject& atk = dragonTemplate<AttackDragon>("AttackDragon", "Attack");
        atk.addComponent<AttackDragonLanding>().setEnabled(false);
        s.attackDragon = atk;
        for (int i = 1; i <= 5; ++i) {
            // Every seat gets its own way point objects, 100 units apart in x, so tests can
            // recognise a seat's path by comparing the pointer to its first way point.
            const float x = 100.0f * static_cast<float>(i);
            (i == 1   ? s.path1
             : i == 2 ? s.path2
             : i == 3 ? s.path3
             : i == 4 ? s.path4
                      : s.path5) = path({{x, 50, 300}, {x, 50, 500}});
        }
        // The names lag the seats by one: attack seat 2 is expected to fly gAttackPath1.
        s.gAttackPath = path({{0, 50, 200}, {0, 5, 80}});
        s.gAttackPath1 = path({{20, 50, 200}, {20, 5, 80}});
        s.gAttackPath2 = path({{-20, 50, 200}, {-20, 5, 80}});
        s.landingPath = path({{-50, 20, 150}, {-30, 1, 120}});
        s.dragoncreatePosition = {{-400, 90, 600}, {400, 90, 600}};
        s.attackMovieCreatePosition = {-150, 100, 300};
        s.availableSeats = {1, 2, 3, 4, 5};
        s.availableAttackSeats = {1, 2, 3};
        // Two distinct materials, so the skin test can compare a dragon's material by pointer
        // against both.
        s.dragonMaterials = {ef::Material::make("A", {1, 0, 0, 1}), ef::Material::make("B", {0, 1, 0, 1})};
        ef::SceneObject& flames = scene().createObject("PlayerBurning");
        auto& e = flames.addComponent<ef::ParticleEmitter>();
        e.emitting = false;
        s.playerBurining = e;
        s.helpPanel = scene().createObject("HelpPanel");
        s.helpPanel->setActive(false);
        ef::SceneObject& label = scene().createObject("HelpText");
        s.helpTextObect = label.addComponent<ef::Text>();
        s.helpTextBlinking = scene().createObject("HelpTextBlinking");
        s.helpTextBlinking->setActive(false);
        s.attackCamera = scene().createObject("AttackCamera");
        s.attackCamera->setActive(false);
        // From here on tests work with the live clone, not the template; changes to the template's
        // spawner would not reach it.
        spawn = ef::instantiate(spawnObj).getComponent<DragonSpawn>();
    }
    // A multiset ignores the order in which seats came back but keeps duplicates, so a list of 1,
    // 2, 2, 3 does not pass for 1, 2, 3.
    std::multiset<int> attackSeats() const {
        return {spawn->availableAttackSeats.begin(), spawn->availableAttackSeats.end()};
    }

    GameUI* ui = nullptr;
    DragonSpawn* spawn = nullptr;
};

// Covers the seats just outside the valid range as well: 0 and 6 for small dragons, 0 and 4 for
// attackers must yield an empty path.
TEST_F(DragonSpawnTest, PathsBySeat) {
    build();
    for (int seat = 0; seat <= 6; ++seat) {
        const auto p = spawn->getPath(seat);
        const DragonSpawn::Path* expected[] = {nullptr,       &spawn->path1, &spawn->path2, &spawn->path3,
                                               &spawn->path4, &spawn->path5, nullptr};
        if (!expected[seat]) {
            EXPECT_TRUE(p.empty()) << seat;
        } else {
            // A fatal check, because front() on an empty path would be undefined.
            ASSERT_FALSE(p.empty()) << seat;
            EXPECT_EQ(p.front().get(), expected[seat]->front().get());
        }
    }
    EXPECT_TRUE(spawn->getAttackPath(0).empty());
    EXPECT_TRUE(spawn->getAttackPath(4).empty());
    EXPECT_EQ(spawn->getAttackPath(2).front().get(), spawn->gAttackPath1.front().get());
}

TEST_F(DragonSpawnTest, CreationStoresATMZeroOnlyWhenAbsent) {
    build();
    EXPECT_TRUE(ef::Prefs::hasKey("ATM"));
    EXPECT_EQ(ef::Prefs::getInt("ATM"), 0);
    EXPECT_EQ(DragonSpawn::instance, spawn);
}

// The key is stored before build, since creation is what might overwrite it.
TEST_F(DragonSpawnTest, CreationKeepsAStoredATM) {
    ef::Prefs::setInt("ATM", 1);
    build();
    EXPECT_EQ(ef::Prefs::getInt("ATM"), 1);
}

// The first small dragon appears after a five-second wait, so 5.1 s catches it just after birth.
TEST_F(DragonSpawnTest, EachDragonTakesASeatASkinAndABirthPosition) {
    build();
    stepSeconds(5.1f);
    ASSERT_EQ(spawn->totalDragons.size(), 1u);
    ef::SceneObject& d = *spawn->totalDragons[0];
    auto* m = d.getComponent<DragonMoving>();
    EXPECT_EQ(std::count(spawn->availableSeats.begin(), spawn->availableSeats.end(), m->seat), 0);
    EXPECT_EQ(spawn->availableSeats.size(), 4u);
    EXPECT_EQ(m->path.front().get(), spawn->getPath(m->seat).front().get());
    // The skin is read from the renderer on the dragon's second child, so the template's child
    // order matters here.
    auto* skin = d.children()[1]->getComponent<ef::MeshRenderer>()->material.get();
    EXPECT_TRUE(skin == spawn->dragonMaterials[0].get() || skin == spawn->dragonMaterials[1].get());
    // The dragon may have flown for up to 0.1 s already, about one unit, which is why the birth
    // position is compared within 2 units.
    const ef::Vector3 born = d.transform().position();
    EXPECT_TRUE(ef::Math::distance(born, spawn->dragoncreatePosition[0]) < 2 ||
                ef::Math::distance(born, spawn->dragoncreatePosition[1]) < 2);
}

// The match ends at 2 s, in the middle of the first wait, and the dragon still appears by 5.2 s.
// Clearing gameOver afterwards brings no more in 30 s, which shows that the routine finished
// instead of pausing.
TEST_F(DragonSpawnTest, AMatchEndingDuringTheWaitStillGetsOneDragonThenSpawningStops) {
    build();
    stepSeconds(2);
    ui->gameOver = true;
    stepSeconds(3.2f);
    EXPECT_EQ(spawn->totalDragons.size(), 1u);
    ui->gameOver = false;  // the sequence has ended for good
    stepSeconds(30);
    EXPECT_EQ(spawn->totalDragons.size(), 1u);
}

// Repeated resets expose seats that leak slowly. After each one, the free seats plus the held one
// must be exactly 1 to 5, and the new target must be set before a frame has run.
TEST_F(DragonSpawnTest, APathResetMovesTheDragonToAnotherFreeSeatAndFreesTheOldOne) {
    build();
    stepSeconds(5.1f);
    ef::SceneObject& d = *spawn->totalDragons[0];
    auto* m = d.getComponent<DragonMoving>();
    for (int round = 0; round < 6; ++round) {
        const int before = m->seat;
        spawn->dragonReset(d, before);
        EXPECT_NE(m->seat, before);
        EXPECT_TRUE(m->enabled());
        EXPECT_EQ(m->currentTarget.get(), spawn->getPath(m->seat).front().get());
        std::multiset<int> seats(spawn->availableSeats.begin(), spawn->availableSeats.end());
        seats.insert(m->seat);
        EXPECT_EQ(seats, (std::multiset<int>{1, 2, 3, 4, 5}));
        stepFrames(2);
    }
}

// ATM is 1, so the wave starts without the help and movie. The threshold is three kills, and
// reaching it is not enough: only manageAttackDragon launches the wave and resets the counter to
// 0. While attackers are out the counter stays at 0, so a kill then gives no head start on the
// next wave.
TEST_F(DragonSpawnTest, KillsCountTowardAWaveOnlyWhileNoAttackDragonIsOut) {
    build(false);
    ef::Prefs::setInt("ATM", 1);
    spawn->increaseDragonCount();
    spawn->increaseDragonCount();
    spawn->manageAttackDragon();  // a shot that killed nothing after two kills
    EXPECT_TRUE(spawn->totalAttackDragons.empty());
    spawn->increaseDragonCount();
    EXPECT_TRUE(spawn->totalAttackDragons.empty()) << "the wave waits for the end of the shot";
    spawn->manageAttackDragon();
    EXPECT_FALSE(spawn->totalAttackDragons.empty());
    EXPECT_TRUE(spawn->goldAttack);
    EXPECT_EQ(spawn->dragonCount, 0);
    EXPECT_TRUE(spawn->helpTextBlinking->activeSelf());
    spawn->increaseDragonCount();
    EXPECT_EQ(spawn->dragonCount, 0) << "a kill while a wave is out does not count";
}

// startRoutine runs up to the routine's first wait, so the attacker exists before a frame is
// stepped and its position is still the exact birth position. The closing 20 s outlast the 14 s
// gap after which a larger wave would send its second dragon.
TEST_F(DragonSpawnTest, OneDragonWaveSendsAnAttackerOnAFreeSeatAt245) {
    build(false);
    spawn->startRoutine(spawn->createAttackDragons(1));
    ASSERT_EQ(spawn->totalAttackDragons.size(), 1u);
    ef::SceneObject& a = *spawn->totalAttackDragons[0];
    auto* attack = a.getComponent<AttackDragon>();
    EXPECT_TRUE(attack->enabled());
    EXPECT_FALSE(a.getComponent<AttackDragonLanding>()->enabled());
    EXPECT_TRUE(attack->seat >= 1 && attack->seat <= 3);
    EXPECT_EQ(
        std::count(spawn->availableAttackSeats.begin(), spawn->availableAttackSeats.end(), attack->seat), 0);
    const ef::Vector3 p = a.transform().position();
    EXPECT_EQ(p.y, 245.0f);
    EXPECT_TRUE(p.x <= -240 && p.x >= -313) << p.x;
    EXPECT_TRUE(p.z >= 30 && p.z <= 239) << p.z;
    stepSeconds(20);
    EXPECT_EQ(spawn->totalAttackDragons.size(), 1u);
}

// Both ends of each range must be reachable: x has 74 whole values from -313 to -240, z has 210
// from 30 to 239.
TEST_F(DragonSpawnTest, BirthXAndZCoverTheirWholeRanges) {
    build(false);
    std::set<int> xs, zs;
    for (int i = 0; i < 400; ++i) {
        // Each wave takes a seat, and the dragon is destroyed below without setDragonDeath, so
        // nothing gives it back. Without this refill the three seats would run out after three
        // rounds.
        spawn->availableAttackSeats = {1, 2, 3};
        spawn->startRoutine(spawn->createAttackDragons(1));
        const ef::Vector3 p = spawn->totalAttackDragons.back()->transform().position();
        xs.insert(static_cast<int>(p.x));
        zs.insert(static_cast<int>(p.z));
        ef::destroy(*spawn->totalAttackDragons.back());
        spawn->totalAttackDragons.clear();
        stepFrames(1);
    }
    EXPECT_EQ(*xs.begin(), -313);
    EXPECT_EQ(*xs.rbegin(), -240);
    EXPECT_EQ(*zs.begin(), 30);
    EXPECT_EQ(*zs.rbegin(), 239);
}

// One dragon at 13.9 s and two by 14.1 s brackets the gap. Two of the three seats are then taken,
// leaving one.
TEST_F(DragonSpawnTest, TwoDragonWaveSendsTheSecondFourteenSecondsLaterOnAnotherSeat) {
    build(false);
    spawn->startRoutine(spawn->createAttackDragons(2));
    ASSERT_EQ(spawn->totalAttackDragons.size(), 1u);
    const int first = spawn->totalAttackDragons[0]->getComponent<AttackDragon>()->seat;
    stepSeconds(13.9f);
    EXPECT_EQ(spawn->totalAttackDragons.size(), 1u);
    ASSERT_TRUE(stepUntil([&] { return spawn->totalAttackDragons.size() == 2; }, 0.2f));
    const int second = spawn->totalAttackDragons[1]->getComponent<AttackDragon>()->seat;
    EXPECT_NE(first, second);
    EXPECT_EQ(spawn->totalAttackDragons[1]->transform().position().y, 245.0f);
    EXPECT_EQ(spawn->availableAttackSeats.size(), 1u);
}

TEST_F(DragonSpawnTest, TheDeathOfOneOfTwoPutsOutTheFlamesButKeepsTheWarningUntilBothAreGone) {
    build(false);
    // The wave is started directly and not through manageAttackDragon, so the warning and
    // goldAttack that it would switch on are set by hand.
    spawn->helpTextBlinking->setActive(true);
    spawn->goldAttack = true;
    spawn->startRoutine(spawn->createAttackDragons(2));
    stepSeconds(14.1f);
    ASSERT_EQ(spawn->totalAttackDragons.size(), 2u);
    auto* a = spawn->totalAttackDragons[0]->getComponent<AttackDragon>();
    auto* b = spawn->totalAttackDragons[1]->getComponent<AttackDragon>();
    // Lights the flames as a breathing attacker would, so that the first death has something to
    // put out.
    spawn->playerFireActive();
    a->setDragonDeath();
    EXPECT_FALSE(spawn->playerBurining->emitting);
    EXPECT_FALSE(spawn->goldAttack);
    EXPECT_TRUE(spawn->helpTextBlinking->activeSelf());
    b->setDragonDeath();
    EXPECT_FALSE(spawn->helpTextBlinking->activeSelf());
    EXPECT_EQ(attackSeats(), (std::multiset<int>{1, 2, 3}));
    stepSeconds(1.1f);
    EXPECT_TRUE(spawn->totalAttackDragons.empty());
}

// Creation stored ATM as 0, so this is the first wave. Letters appear every 0.1 s: two at 0.25 s,
// all five by 0.55 s. ATM turns 1 as soon as the help begins, not when the movie ends.
TEST_F(DragonSpawnTest, TheFirstWaveTypesTheHelpThenLandsOneDragonAndStoresATMAtOnce) {
    build(false);
    spawn->helpText = "ABCDE";
    spawn->dragonCount = 3;
    spawn->manageAttackDragon();
    EXPECT_EQ(ef::Prefs::getInt("ATM"), 1);
    EXPECT_TRUE(spawn->helpPanel->activeSelf());
    EXPECT_EQ(spawn->helpTextObect->text, "");
    stepSeconds(0.25f);
    EXPECT_EQ(spawn->helpTextObect->text, "AB");
    stepSeconds(0.3f);
    EXPECT_EQ(spawn->helpTextObect->text, "ABCDE") << "complete 0.1 x 5 seconds after the panel showed";
    stepSeconds(2.0f);  // 2.55 s
    EXPECT_TRUE(spawn->totalAttackDragons.empty());
    stepSeconds(0.1f);  // 2.65 s: the movie starts 2.1 s after the text stood complete
    ASSERT_EQ(spawn->totalAttackDragons.size(), 1u);
    EXPECT_FALSE(spawn->helpPanel->activeSelf());
    EXPECT_TRUE(spawn->helpTextBlinking->activeSelf());
    EXPECT_TRUE(spawn->attackCamera->activeSelf());
    ef::SceneObject& landing = *spawn->totalAttackDragons[0];
    EXPECT_TRUE(landing.getComponent<AttackDragonLanding>()->enabled());
    EXPECT_FALSE(landing.getComponent<AttackDragon>()->enabled());
    // A landing dragon has 25 life, not 75, so a single hit of 25 is enough to kill it.
    EXPECT_EQ(landing.getComponent<AttackDragon>()->dragonLife, 25);
    EXPECT_LT(ef::Math::distance(landing.transform().position(), spawn->attackMovieCreatePosition), 1.0f);
    EXPECT_EQ(attackSeats(), (std::multiset<int>{1, 2, 3})) << "the landing dragon takes no seat";
}

// However the frames fall, the help stands complete 0.5 s after the panel showed and the movie
// starts 2.1 s after that, each within a frame: slow frames never stretch the wait.
TEST_F(DragonSpawnTest, TheHelpKeepsItsClockAtAnyFrameRate) {
    // The last pace mixes very short frames with one of 0.25 s, longer than two letter intervals,
    // so one frame has to add several letters to keep up.
    const std::vector<float> paces[] = {
        {0.04f}, {1 / 15.0f}, {1 / 144.0f}, {1 / 60.0f, 0.09f, 0.25f, 0.005f}};
    for (const auto& frames : paces) {
        SCOPED_TRACE(frames.size() == 1 ? std::to_string(1 / frames[0]) + " fps" : "uneven");
        build(false);
        spawn->helpText = "ABCDE";
        spawn->dragonCount = 3;
        const double t0 = ef::Time::time();
        spawn->manageAttackDragon();
        // -1 means not seen yet. If the text or the movie never comes, the loop gives up after 5 s
        // and the value stays negative, failing the lower bounds below.
        double complete = -1, movie = -1;
        float longest = 0;
        for (std::size_t i = 0; movie < 0 && ef::Time::time() - t0 < 5; ++i) {
            const float dt = frames[i % frames.size()];
            longest = std::max(longest, dt);
            stepFrames(1, dt);
            if (complete < 0 && spawn->helpTextObect->text == "ABCDE") complete = ef::Time::time() - t0;
            if (!spawn->helpPanel->activeSelf()) movie = ef::Time::time() - t0;  // the movie's start
        }
        // The event falls on the first frame at or after its due time, so it may be late by at
        // most the longest frame. With 0.04 s frames, 0.5 s lies between frames 12 and 13, and the
        // text is complete at 0.52 s, under the limit of 0.54 s.
        EXPECT_GE(complete, 0.5 - 1e-6);
        EXPECT_LE(complete, 0.5 + longest + 1e-6);
        EXPECT_GE(movie, 2.6 - 1e-6);
        EXPECT_LE(movie, 2.6 + longest + 1e-6);
        // The next pace needs a fresh spawner and a first wave again; with ATM left at 1 the help
        // would be skipped and never timed.
        emptyScene();
        ef::Prefs::deleteKey("ATM");
    }
}

// The landing dragon took no attack seat, so its death hands none back; the free list keeps
// 1-3 once each through the next waves.
TEST_F(DragonSpawnTest, TheLandingDragonHandsBackNoSeat) {
    build(false);
    // If the landing dragon wrongly returned this seat, the free list would hold 2 twice and the
    // multiset comparison would fail.
    spawn->attackDragon->getComponent<AttackDragon>()->seat = 2;  // a value left on the template
    spawn->attackAnimationStart();
    ef::SceneObject& landing = *spawn->totalAttackDragons[0];
    landing.getComponent<AttackDragonLanding>()->AttackComplete();
    landing.getComponent<AttackDragon>()->setDragonDeath();
    EXPECT_EQ(attackSeats(), (std::multiset<int>{1, 2, 3}));
    stepSeconds(1.1f);
    spawn->startRoutine(spawn->createAttackDragons(2));
    stepSeconds(14.1f);
    // Iterates over a copy, because setDragonDeath removes the dragon from totalAttackDragons and
    // would upset a loop running over that list itself.
    for (auto& r : std::vector<ef::Ref<ef::SceneObject>>(spawn->totalAttackDragons))
        r->getComponent<AttackDragon>()->setDragonDeath();
    EXPECT_EQ(attackSeats(), (std::multiset<int>{1, 2, 3}));
}

}  // namespace
