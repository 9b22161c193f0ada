#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameScenario.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BuildList.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/DamageManager.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"

namespace {

// The player's rig, the bullet-time camera and the practice targets of the game scene.
class ShootingScenario : public GameScenario {
  protected:
    void SetUp() override {
        loadGame();
        if (HasFatalFailure()) return;
        action = GameManager::instance->actionCamera.get();
        ASSERT_NE(action, nullptr);
    }

    ef::Camera& actionView() { return *action->getComponent<ef::Camera>(); }
    bool hudLocked() {
        ef::Button* pause = ef::ui::findButton(scene(), "pauseButton");
        return GameManager::instance->bulletMoving && (!pause || !pause->acceptsClicks());
    }
    AS_ActionCamera* action = nullptr;
};

TEST_F(ShootingScenario, AShotAtAPracticeTargetIsFollowedInBulletTimeAndTheHudLocksUntilTheBolt) {
    ef::SceneObject* target = scene().find("PracticeTarget1");
    ASSERT_NE(target, nullptr);
    ef::SceneObject* bullseye = target->findChild("TargetBullseye");
    ASSERT_NE(bullseye, nullptr);
    EXPECT_EQ(ef::Camera::main(), &eyes());
    EXPECT_FALSE(actionView().enabled());

    aimAt(bullseye->transform().position());
    const int lives = GameUI::instance->totalLifes;
    ef::Button* fire = ef::ui::findButton(scene(), "fireButton");
    ASSERT_NE(fire, nullptr);
    ASSERT_TRUE(fire->click());
    stepFrames(1);

    // Seen at launch: the bullet-time camera takes the view and the HUD locks.
    EXPECT_TRUE(actionView().enabled());
    EXPECT_FALSE(eyes().enabled());
    EXPECT_TRUE(hudLocked());
    EXPECT_LE(ef::Time::timeScale(), 0.5f);

    float slowest = 1;
    ASSERT_TRUE(stepUntil(
        [&] {
            slowest = std::min(slowest, ef::Time::timeScale());
            return !actionView().enabled();
        },
        15));
    EXPECT_LT(slowest, 0.1f) << "time eases toward 0.05 as the bullet nears the target";
    EXPECT_TRUE(eyes().enabled()) << "the cameras are given back";
    EXPECT_EQ(target->getComponent<DamageManager>()->hits > 0 || !target->activeSelf(), true);

    // Time recovers, then the bolt closes the shot and unlocks the HUD; a hit costs no life.
    ASSERT_TRUE(stepUntil([&] { return !GameManager::instance->bulletMoving; }, 15));
    EXPECT_FALSE(hudLocked());
    stepSeconds(1);
    EXPECT_NEAR(ef::Time::timeScale(), 1.0f, 1e-3f);
    EXPECT_EQ(GameUI::instance->totalLifes, lives);
    EXPECT_EQ(Gun::instance->gunState, Gun::Ready);
}

TEST_F(ShootingScenario, AShotIntoTheSkyGetsNoBulletTimeAndCostsALife) {
    aimAt(eyes().transform().position() + ef::Vector3(0, 300, 400));
    const int lives = GameUI::instance->totalLifes;
    ASSERT_TRUE(ef::ui::findButton(scene(), "fireButton")->click());
    float slowest = 1;
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        slowest = std::min(slowest, ef::Time::timeScale());
        EXPECT_FALSE(actionView().enabled());
        EXPECT_FALSE(hudLocked());
    }
    EXPECT_FLOAT_EQ(slowest, 1.0f);
    ASSERT_TRUE(stepUntil([&] { return GameUI::instance->totalLifes == lives - 1; }, 10));
}

// What the bullet-time camera shows: the flying bullet, each frame after the one that fires.
TEST_F(ShootingScenario, TheBulletTimeCameraKeepsTheFlyingBulletInView) {
    ef::SceneObject* bullseye = scene().find("PracticeTarget1")->findChild("TargetBullseye");
    aimAt(bullseye->transform().position());
    ASSERT_TRUE(ef::ui::findButton(scene(), "fireButton")->click());
    stepFrames(1);
    ASSERT_TRUE(actionView().enabled());
    int seen = 0;
    for (int frame = 1; frame < 120; ++frame) {
        stepFrames(1);
        const std::vector<AS_Bullet*> bullets = scene().findObjectsOfType<AS_Bullet>();
        if (bullets.empty() || !actionView().enabled() || !action->ObjectLookAt) continue;
        const ef::Vector3 p = actionView().worldToScreenPoint(bullets.front()->transform().position());
        EXPECT_TRUE(p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= ef::Screen::width() &&
                    p.y <= ef::Screen::height())
            << "frame " << frame << ": bullet at screen (" << p.x << ", " << p.y << ", " << p.z << ")";
        ++seen;
    }
    EXPECT_GT(seen, 30);
}

// Leaving the app while a shot is followed: the held slow-motion goal does not lift the pause,
// the target waits behind the pause panel, and resuming plays the shot out from where it was.
TEST_F(ShootingScenario, LeavingTheAppDuringAFollowedShotHoldsTheClockUntilResume) {
    ef::SceneObject* target = scene().find("PracticeTarget1");
    aimAt(target->findChild("TargetBullseye")->transform().position());
    ASSERT_TRUE(ef::ui::findButton(scene(), "fireButton")->click());
    ASSERT_TRUE(stepUntil([&] { return action->timeSetByASK && ef::Time::timeScale() < 0.5f; }, 2));
    engine.postApplicationPause(true);
    auto* damage = target->getComponent<DamageManager>();
    const int hitsBefore = damage->hits;
    for (int i = 0; i < 600; ++i) {  // ten seconds away
        stepFrames(1);
        ASSERT_FLOAT_EQ(ef::Time::timeScale(), 0.0f) << "frame " << i;
    }
    EXPECT_EQ(damage->hits, hitsBefore);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_TRUE(actionView().enabled()) << "the followed shot is still on screen";

    engine.postApplicationPause(false);
    ef::Button* resume = ef::ui::findButton(scene(), "resumeButton");
    ASSERT_TRUE(resume && resume->click());
    stepFrames(1);
    EXPECT_GT(ef::Time::timeScale(), 0.0f);
    EXPECT_LT(ef::Time::timeScale(), 0.5f) << "the easing takes up where it was";
    ASSERT_TRUE(stepUntil([&] { return !actionView().enabled(); }, 15));
    EXPECT_TRUE(damage->hits > hitsBefore || !target->activeSelf());
    stepSeconds(3);
    EXPECT_FLOAT_EQ(ef::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(ef::Time::fixedDeltaTime(), ef::Time::kDefaultFixedDelta);
}

// Fingers on the real HUD: the point of a control, in the engine's bottom-left pixels.
ef::Vector2 controlAt(ef::Scene& scene, const char* name) {
    ef::SceneObject* o = scene.findAny(name);
    return o ? o->getComponent<ef::RectTransform>()->screenRect().center() : ef::Vector2(0);
}

// Tapping FIRE with the aim finger still down stops the view at once, until every finger is up.
TEST_F(ShootingScenario, ASecondFingerOnFireStopsTheViewTurning) {
    ef::Input::fingerDown(0, {400, 300});
    stepFrames(1);
    ef::Input::fingerMove(0, {404, 300});
    stepFrames(1);
    ASSERT_NE(look->mouseDirection, ef::Vector2(0));
    ef::Input::fingerDown(1, controlAt(scene(), "fireButton"));
    stepFrames(1);
    EXPECT_EQ(look->mouseDirection, ef::Vector2(0));
    const float goal = look->rotationXtemp;
    for (int i = 0; i < 30; ++i) {
        ef::Input::fingerMove(0, {404.0f + i, 300});
        stepFrames(1);
    }
    EXPECT_FLOAT_EQ(look->rotationXtemp, goal);
    ef::Input::fingerUp(1, controlAt(scene(), "fireButton"));
    ef::Input::fingerUp(0, {434, 300});
    stepFrames(2);
}

// The mouse still down from the click on RESTART: the new match never saw that touch begin,
// so it does not aim until the button is let go and pressed again.
TEST_F(ShootingScenario, ATouchCarriedIntoANewMatchDoesNotAim) {
    ef::Input::fingerDown(0, {640, 360});
    stepFrames(1);
    GameManager::instance->restartButtonClicked();
    stepFrames(2);
    look = scene().findObjectOfType<FPSController>();
    const float x = look->rotationXtemp, y = look->rotationYtemp;
    for (int i = 0; i < 20; ++i) {
        ef::Input::fingerMove(0, {640.0f + i, 360.0f - i});
        stepFrames(1);
    }
    EXPECT_FLOAT_EQ(look->rotationXtemp, x);
    EXPECT_FLOAT_EQ(look->rotationYtemp, y);
    ef::Input::fingerUp(0, {660, 340});
    stepFrames(1);
    ef::Input::fingerDown(0, {640, 360});
    stepFrames(1);
    ef::Input::fingerMove(0, {660, 360});
    stepFrames(2);
    EXPECT_GT(look->rotationXtemp, x) << "a touch seen from its start aims";
    ef::Input::fingerUp(0, {660, 360});
    stepFrames(1);
}

// A shot lowers the scope, and its frame with it; one ZOOM press raises it again.
TEST_F(ShootingScenario, TheScopeItsFrameAndTheZoomButtonAgree) {
    ef::SceneObject* frame = FPSInputControllerMobile::instance->zoomUIBackImage.get();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(ef::ui::findButton(scene(), "zoomButton")->click());
    stepFrames(2);
    ASSERT_TRUE(Gun::instance->Zooming && frame->activeSelf());
    aimAt(eyes().transform().position() + ef::Vector3(0, 300, 400));
    ASSERT_TRUE(ef::ui::findButton(scene(), "fireButton")->click());
    stepFrames(2);
    EXPECT_FALSE(Gun::instance->Zooming);
    EXPECT_FALSE(frame->activeSelf()) << "the frame went down with the scope";
    ASSERT_TRUE(stepUntil([] { return !GameManager::instance->bulletMoving; }, 10));
    ASSERT_TRUE(ef::ui::findButton(scene(), "zoomButton")->click());
    stepFrames(2);
    EXPECT_TRUE(Gun::instance->Zooming);
    EXPECT_TRUE(frame->activeSelf());
}

// Five seconds in the scope with no input: the sway swings around the aim instead of walking
// it away, at 30, 60 and 144 frames a second and whatever the seed.
TEST_F(ShootingScenario, TheScopeSwaySwingsAroundTheAim) {
    ASSERT_TRUE(ef::ui::findButton(scene(), "zoomButton")->click());
    stepFrames(30);
    float widest = 0;
    for (const float rate : {30.0f, 60.0f, 144.0f}) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            ef::Random::seed(seed);
            const ef::Vector3 aim = eyes().transform().forward();
            float furthest = 0;
            for (int i = 0; i < static_cast<int>(5 * rate); ++i) {
                stepFrames(1, 1 / rate);
                furthest = std::max(furthest, ef::Math::angle(aim, eyes().transform().forward()));
            }
            EXPECT_LT(furthest, 1.0f) << rate << " frames a second, seed " << seed;
            widest = std::max(widest, furthest);
        }
    }
    EXPECT_GT(widest, 0.01f) << "the sway is still felt";
}

// The desktop keys work through the on-screen controls' own handlers.
TEST_F(ShootingScenario, SpaceWheelRightButtonAndArrowKeysPlayTheMatch) {
    // Arrow keys (or WASD) held turn the view at a steady rate.
    const float before = look->rotationXtemp;
    ef::Input::keyDown(ef::Key::Right);
    stepSeconds(0.5f);
    const float half = look->rotationXtemp - before;
    stepSeconds(0.5f);
    ef::Input::keyUp(ef::Key::Right);
    stepFrames(1);
    EXPECT_GT(half, 5.0f);
    EXPECT_NEAR(look->rotationXtemp - before, 2 * half, half * 0.1f);
    ef::Input::keyDown(ef::Key::W);
    const float pitch = look->rotationYtemp;
    stepSeconds(0.2f);
    ef::Input::keyUp(ef::Key::W);
    stepFrames(1);
    EXPECT_GT(look->rotationYtemp, pitch);

    // The right button toggles the scope, the wheel steps its zoom.
    ef::Input::mouseButton(1, true);
    stepFrames(1);
    ef::Input::mouseButton(1, false);
    stepFrames(1);
    EXPECT_TRUE(Gun::instance->Zooming);
    const int zoom = Gun::instance->IndexZoom;
    ef::Input::scroll(1);
    stepFrames(1);
    EXPECT_EQ(Gun::instance->IndexZoom, zoom + 1);
    ef::Input::scroll(-1);
    stepFrames(1);
    EXPECT_EQ(Gun::instance->IndexZoom, zoom);

    // Space fires as the FIRE button does; without lives it says "No Bullets".
    aimAt(eyes().transform().position() + ef::Vector3(0, 300, 400));
    const int ammo = Gun::instance->AmmoIn;
    ef::Input::keyDown(ef::Key::Space);
    stepFrames(1);
    ef::Input::keyUp(ef::Key::Space);
    stepFrames(1);
    EXPECT_EQ(Gun::instance->AmmoIn, ammo - 1);
    ASSERT_TRUE(
        stepUntil([] { return Gun::instance->gunState == Gun::Ready && Gun::instance->AmmoIn >= 1; }, 10));
    GameUI::instance->totalLifes = 0;
    ef::Input::keyDown(ef::Key::Space);
    stepFrames(1);
    ef::Input::keyUp(ef::Key::Space);
    EXPECT_TRUE(GameUI::instance->shootText->activeSelf());
    EXPECT_EQ(GameUI::instance->shootText->getComponentInChildren<ef::Text>(true)->text, "No Bullets");
}

}  // namespace
