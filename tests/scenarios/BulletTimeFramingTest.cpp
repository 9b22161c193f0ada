#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScenario.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Time.hpp"
#include "shooting/AS_ActionCamera.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/DamageManager.hpp"

namespace {

struct Screen {
    int w, h;
};

class BulletTimeFraming : public GameScenario {
  protected:
    void SetUp() override {
        loadGame();
        if (HasFatalFailure()) return;
        action = GameManager::instance->actionCamera.get();
        ASSERT_NE(action, nullptr);
    }
    ~BulletTimeFraming() override { ef::Screen::setSize(1280, 720); }

    AS_ActionCamera* action = nullptr;
};

// What bullet time shows once its lens has zoomed in: the bullet from behind, low in the
// picture (near the lower third), and what it flies at ahead of it, above it and clear of it,
// at every screen shape, and shot after shot (the camera drops its offsets when a shot ends).
TEST_F(BulletTimeFraming, TheBulletSitsLowWithItsTargetAheadAtEveryScreenShotAfterShot) {
    const Screen screens[] = {{1280, 720}, {800, 600}, {2560, 1080}, {1280, 720}};
    ef::SceneObject* target = scene().find("PracticeTarget2");
    ASSERT_NE(target, nullptr);
    ef::SceneObject* bullseye = target->findChild("TargetBullseye");
    ASSERT_NE(bullseye, nullptr);
    ef::Camera& lens = *action->getComponent<ef::Camera>();
    for (const Screen& s : screens) {
        const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
        ef::Screen::setSize(s.w, s.h);
        ASSERT_TRUE(stepUntil([&] { return Gun::instance->gunState == Gun::Ready; }, 10)) << at;
        // The board falls at a hit: set it up again for the next shot.
        target->setActive(true);
        target->getComponent<DamageManager>()->HP = 30;
        aimAt(bullseye->transform().position());
        ASSERT_TRUE(tap("fireButton")) << at;
        stepFrames(1);
        ASSERT_TRUE(lens.enabled()) << at << ": the shot is followed";
        int framed = 0, off = 0;
        std::string first;
        for (int frame = 0; frame < 400 && lens.enabled(); ++frame) {
            stepFrames(1);
            const std::vector<AS_Bullet*> bullets = scene().findObjectsOfType<AS_Bullet>();
            if (bullets.empty() || !action->ObjectLookAt || std::abs(lens.fieldOfView - 20) > 1) continue;
            const ef::Vector3 b = lens.worldToScreenPoint(bullets.front()->transform().position());
            const ef::Vector3 t = lens.worldToScreenPoint(bullseye->transform().position());
            const float h = static_cast<float>(s.h), w = static_cast<float>(s.w);
            // Screen y counts up from the bottom: the lower third's line is at a third of the height.
            const bool bulletLow =
                b.z > 0 && b.y > 0.2f * h && b.y < 0.45f * h && std::abs(b.x - 0.5f * w) < 0.1f * w;
            // Until the bullet is nearly there: then the two meet.
            const bool near = ef::Math::distance(bullets.front()->transform().position(),
                                                 bullseye->transform().position()) < 15;
            const bool targetAhead = near || (t.z > b.z && t.y > b.y + 0.1f * h && t.y < 0.8f * h &&
                                              std::abs(t.x - 0.5f * w) < 0.2f * w);
            if (!bulletLow || !targetAhead) {
                if (off++ == 0)
                    first = "frame " + std::to_string(frame) + ": bullet at (" + std::to_string(b.x) + ", " +
                            std::to_string(b.y) + "), target at (" + std::to_string(t.x) + ", " +
                            std::to_string(t.y) + ")";
            }
            ++framed;
        }
        EXPECT_GT(framed, 10) << at << ": frames of the flight with the lens zoomed in";
        // A frame or two while the clock drops to its slowest, then the camera has settled again.
        EXPECT_LE(off, 3) << at << ": " << off << " of " << framed << " frames framed otherwise, first "
                          << first;
        ASSERT_TRUE(stepUntil([&] { return !GameManager::instance->bulletMoving; }, 20)) << at;
    }
}

}  // namespace
