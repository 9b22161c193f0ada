#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "match/Enemy.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "scenes/game/VillageWalkers.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "support/SceneFixture.hpp"

namespace {

using ef::Vector3;

// The world box round every vertex an object (and, with `deep`, everything under it) draws.
struct Box {
    Vector3 lo{std::numeric_limits<float>::max()};
    Vector3 hi{std::numeric_limits<float>::lowest()};
    void add(const ef::SceneObject& o, bool deep) {
        if (const auto* r = o.getComponent<ef::MeshRenderer>(); r && r->mesh && o.name != "Shadow")
            for (const Vector3& v : r->mesh->positions) {
                const Vector3 p = o.transform().transformPoint(v);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        if (deep)
            for (const ef::SceneObject* c : o.children()) add(*c, true);
    }
    bool holds(Vector3 p, float slack) const {
        return glm::all(glm::greaterThanEqual(p, lo - slack)) && glm::all(glm::lessThanEqual(p, hi + slack));
    }
    bool meets(const Box& b) const {
        return glm::all(glm::lessThanEqual(lo, b.hi)) && glm::all(glm::lessThanEqual(b.lo, hi));
    }
};

class MatchSceneryLooks : public SceneFixture {
  protected:
    void SetUp() override {
        addScene("scenery", [](ef::Scene& s) {
            buildMatchScenery(s);
            buildVillageWalkers(s);
        });
        stepFrames(1);
    }
};

// The meadow's villager is a figure like the lane walkers: legs and arms that its running clip
// swings, each arm against the leg on its side, feet on the ground when it stands.
TEST_F(MatchSceneryLooks, WalkersSwingLegsAndArmsAndStandOnTheGround) {
    struct Case {
        const char* figure;
        const char* stride;  // the clip that moves it along
    };
    for (const Case& c : {Case{"villager", "Run"}, Case{"Villager1", "walk"}}) {
        SCOPED_TRACE(c.figure);
        ef::SceneObject* figure = scene().findAny(c.figure);
        ASSERT_NE(figure, nullptr);
        auto* clips = figure->getComponent<ef::ClipPlayer>();
        ASSERT_NE(clips, nullptr);
        const ef::AnimationClipPtr stride = clips->clip(c.stride);
        ASSERT_NE(stride, nullptr);
        for (const ef::AnimationTrack& t : stride->tracks)
            EXPECT_NE(figure->findChild(t.path), nullptr)
                << "the clip moves a part that is there: " << t.path;

        // Swing of a limb (degrees about its hip or shoulder) at a quarter and three quarters
        // of the stride: the two ends of its swing.
        auto swing = [&](const char* limb) {
            for (const ef::AnimationTrack& t : stride->tracks) {
                const std::string& p = t.path;
                if (p.size() < 4 || p.compare(p.size() - 4, 4, limb) != 0) continue;
                const float a = ef::AnimationClip::sample(t.rotation, 0, Vector3(0)).x;
                const float b = ef::AnimationClip::sample(t.rotation, stride->length * 0.5f, Vector3(0)).x;
                return a - b;
            }
            ADD_FAILURE() << "no track swings " << limb;
            return 0.0f;
        };
        for (const char* side : {"L", "R"}) {
            const float leg = swing((std::string("Leg") + side).c_str());
            const float arm = swing((std::string("Arm") + side).c_str());
            EXPECT_GE(std::abs(leg), 40.0f) << "leg " << side << " strides";
            EXPECT_GE(std::abs(arm), 40.0f) << "arm " << side << " swings";
            EXPECT_LT(leg * arm, 0.0f) << "the arm swings against the leg on side " << side;
        }
    }

    // Standing still, the villager's soles are on the meadow: neither in the air nor sunk in it.
    ef::SceneObject* villager = scene().findAny("villager");
    stepSeconds(2);  // down onto the meadow from where it was placed
    villager->getComponent<Enemy>()->setEnabled(false);
    villager->getComponent<ef::ClipPlayer>()->play("Idle");
    stepSeconds(1);
    Box figure;
    figure.add(*villager, true);
    const Vector3 at = villager->transform().position();
    EXPECT_NEAR(figure.lo.y, Terrain::height(at.x, at.z), 0.08f);
    EXPECT_GT(figure.hi.y - figure.lo.y, 1.6f) << "a grown villager";
}

// The lantern hangs from something: its chain's top is at the end of an arm that meets the
// post, and the post stands on the ground.
TEST_F(MatchSceneryLooks, TheLanternHangsFromAnArmOfItsPost) {
    ef::SceneObject* pivot = scene().findAny("lanternPendulum");
    ef::SceneObject* post = scene().findAny("lanternPost");
    ef::SceneObject* arm = scene().findAny("lanternArm");
    ASSERT_TRUE(pivot && post);
    ASSERT_NE(arm, nullptr) << "something holds the chain up";
    Box postBox, armBox;
    postBox.add(*post, false);
    armBox.add(*arm, false);
    EXPECT_TRUE(armBox.holds(pivot->transform().position(), 0.05f)) << "the chain hangs from the arm";
    EXPECT_TRUE(armBox.meets(postBox)) << "the arm is joined to the post";
    for (int i = 0; i < 80; ++i) {  // a whole swing and more
        stepFrames(1, 1.0f / 15);
        Box lamp;
        lamp.add(*pivot, true);
        ASSERT_FALSE(lamp.meets(postBox)) << "the lantern swings clear of the post, frame " << i;
    }
    const Vector3 foot = post->transform().position();
    EXPECT_NEAR(postBox.lo.y, Terrain::height(foot.x, foot.z), 0.05f) << "the post stands on the ground";
    EXPECT_GT(postBox.hi.y, armBox.hi.y - 0.01f) << "the arm is at the post's top, not above it";
}

}  // namespace
