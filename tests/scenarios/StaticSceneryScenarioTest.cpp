#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScenario.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsSystem.hpp"
#include "platform/ui/Button.hpp"
#include "shooting/DamageManager.hpp"
#include "shooting/Gun.hpp"

namespace {

class StaticSceneryScenario : public GameScenario {
  protected:
    std::vector<std::string> movedStatics() {
        std::vector<std::string> out;
        for (const ef::Collider* c : engine.system<ef::PhysicsSystem>().movedStatics())
            out.push_back(c->object().name);
        return out;
    }
    void shootAt(const ef::Vector3& p) {
        aimAt(p);
        ef::Button* fire = ef::ui::findButton(scene(), "fireButton");
        ASSERT_NE(fire, nullptr);
        ASSERT_TRUE(fire->click());
        stepFrames(2);
        ASSERT_TRUE(stepUntil(
            [] {
                const Gun& g = *Gun::instance;
                return g.gunState == Gun::Ready && g.AmmoIn >= 1 && !GameManager::instance->bulletMoving;
            },
            30));
    }
};

// The village's ground, houses and path ends are posed once and then left out of the physics
// syncs. Over a match (dragons visiting the path ends, shots into a house and at a target in
// bullet time) nothing the game does may change one of them.
TEST_F(StaticSceneryScenario, TheVillageIsStaticAndNothingInAMatchChangesIt) {
    loadGame();
    if (HasFatalFailure()) return;
    int marked = 0;
    for (const ef::Collider* c : scene().findObjectsOfType<ef::Collider>(true)) marked += c->isStatic ? 1 : 0;
    ASSERT_GT(marked, 100) << "the ground's slabs at least";

    shootAt({-30, 5, 330});  // a house
    if (HasFatalFailure()) return;
    EXPECT_EQ(movedStatics(), std::vector<std::string>{});
    ef::SceneObject* target = scene().find("PracticeTarget1");
    ASSERT_NE(target, nullptr);
    target->setActive(true);
    target->getComponent<DamageManager>()->HP = 1000000;
    shootAt(target->findChild("TargetBullseye")->transform().position());
    if (HasFatalFailure()) return;
    EXPECT_EQ(movedStatics(), std::vector<std::string>{});
    for (int minute = 0; minute < 3; ++minute) {
        stepSeconds(60);
        EXPECT_EQ(movedStatics(), std::vector<std::string>{}) << "minute " << minute + 1;
    }
}

}  // namespace
