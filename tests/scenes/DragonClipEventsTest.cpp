#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSway.hpp"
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
        for (const ef::AnimatorState& state : animator->states()) {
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

// The sway bends the parts by the names the clips pose; a part renamed or moved would leave the
// dragon flying stiff through its turns without a word.
TEST_F(DragonClipEvents, BothDragonsSwayTheHeadAndTailTheirClipsPose) {
    addScene("Game", buildGameScene);
    for (const char* name : {"SmallDragon", "AttackDragon"}) {
        SCOPED_TRACE(name);
        ef::SceneObject* dragon = scene().findAny(name);
        ASSERT_TRUE(dragon);
        const auto* sway = dragon->getComponent<DragonSway>();
        ASSERT_TRUE(sway);
        const auto* animator = dragon->getComponent<ef::Animator>();
        ASSERT_TRUE(animator && !animator->states().empty() && animator->states().front().clip);
        for (const DragonSway::Joint& joint : sway->joints) {
            EXPECT_TRUE(dragon->findChild(joint.path)) << joint.path;
            bool posed = false;
            for (const auto& track : animator->states().front().clip->tracks)
                posed = posed || (track.path == joint.path && !track.rotation.empty());
            EXPECT_TRUE(posed) << joint.path << " is not turned by the flight clip";
        }
    }
}
