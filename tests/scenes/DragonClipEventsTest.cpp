#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/scene/SceneObject.hpp"
#include "scenes/game/GameScene.hpp"
#include "support/SceneFixture.hpp"

namespace {

// Whether a component of the dragon object has an operation for the event.
bool handled(const ef::SceneObject& dragon, std::string_view event) {
    return (dragon.getComponent<DragonMoving>() && DragonMoving::handlesEvent(event)) ||
           (dragon.getComponent<AttackDragon>() && AttackDragon::handlesEvent(event)) ||
           (dragon.getComponent<AttackDragonLanding>() && AttackDragonLanding::handlesEvent(event));
}

}  // namespace

class DragonClipEvents : public SceneFixture {};

// An event that names no operation would be dropped without a word by the animator.
TEST_F(DragonClipEvents, EveryEventOfTheDragonsClipsNamesAnOperationOfTheDragon) {
    addScene("Game", buildGameScene);
    std::set<std::string> dragons;
    for (const auto& o : scene().objects()) {
        const auto* animator = o->getComponent<ef::Animator>();
        if (!animator || !(o->getComponent<DragonMoving>() || o->getComponent<AttackDragon>())) continue;
        dragons.insert(o->name);
        for (const ef::AnimatorState& state : animator->states) {
            if (!state.clip) continue;
            for (const ef::AnimationEvent& e : state.clip->events)
                EXPECT_TRUE(handled(*o, e.name)) << o->name << ", state " << state.name << ": " << e.name;
        }
    }
    EXPECT_EQ(dragons, (std::set<std::string>{"SmallDragon", "AttackDragon"}));
}

TEST(DragonEventTables, EachKindAnswersOnlyItsOwnOperations) {
    EXPECT_TRUE(DragonMoving::handlesEvent("startBreathFire"));
    EXPECT_FALSE(DragonMoving::handlesEvent("shouting"));  // only the attacker roars
    EXPECT_TRUE(AttackDragon::handlesEvent("shouting"));
    EXPECT_FALSE(AttackDragon::handlesEvent("AttackComplete"));
    EXPECT_TRUE(AttackDragonLanding::handlesEvent("AttackComplete"));
    EXPECT_FALSE(AttackDragonLanding::handlesEvent("startBreathFire"));
}
