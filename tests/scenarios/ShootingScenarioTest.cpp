#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameScenario.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/DamageManager.hpp"
#include "shooting/FPSController.hpp"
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

}  // namespace
