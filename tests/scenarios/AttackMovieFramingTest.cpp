#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "GameScenario.hpp"
#include "dragons/DragonSpawn.hpp"
#include "dragons/DragonStates.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneObject.hpp"

namespace {

// The first attack movie through its own lens: the dragon lands where the camera sees it whole
// and flies off past the lens at a clear distance, never filling the frame with a wing or tail.
class AttackMovieFraming : public GameScenario {
  protected:
    // The corners of the bounds of every drawn part of the dragon, in the world.
    static std::vector<ef::Vector3> corners(const ef::SceneObject& dragon) {
        std::vector<ef::Vector3> out;
        for (const ef::MeshRenderer* r : dragon.getComponentsInChildren<ef::MeshRenderer>()) {
            if (!r->mesh || r->object().name == "GroundShadow") continue;
            const ef::Vector3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
            for (int c = 0; c < 8; ++c)
                out.push_back(r->transform().transformPoint(
                    {c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z}));
        }
        return out;
    }
    // Snout to tail tip, along the dragon's own forward axis.
    static float bodyLength(const ef::SceneObject& dragon) {
        const ef::Vector3 forward = dragon.transform().forward();
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (const ef::Vector3& p : corners(dragon)) {
            lo = std::min(lo, glm::dot(p, forward));
            hi = std::max(hi, glm::dot(p, forward));
        }
        return hi - lo;
    }
    static float nearest(const ef::SceneObject& dragon, const ef::Vector3& eye) {
        float d = std::numeric_limits<float>::max();
        for (const ef::Vector3& p : corners(dragon)) d = std::min(d, ef::Math::distance(p, eye));
        return d;
    }
    // Inside the lens's view in a window `aspect` times as wide as it is high.
    static bool inView(const ef::Vector3& p, const ef::Camera& lens, float aspect) {
        const ef::Vector3 local = lens.transform().inverseTransformPoint(p);
        const float tanHalf = std::tan(lens.fieldOfView * 0.5f * ef::Math::kDeg2Rad);
        return local.z > 0 && std::abs(local.y) <= local.z * tanHalf &&
               std::abs(local.x) <= local.z * tanHalf * aspect;
    }
    // Whole in the frame of any window from square to the widest.
    static bool wholeInView(const ef::SceneObject& dragon, const ef::Camera& lens) {
        const std::vector<ef::Vector3> all = corners(dragon);
        return std::all_of(all.begin(), all.end(),
                           [&](const ef::Vector3& p) { return inView(p, lens, 1.0f); });
    }
};

TEST_F(AttackMovieFraming, TheDragonLandsInViewAndFliesOffSeveralBodyLengthsFromTheLens) {
    loadGame(false);
    if (HasFatalFailure()) return;
    DragonSpawn& spawn = *DragonSpawn::instance;
    spawn.dragonCount = 3;
    spawn.manageAttackDragon();
    ASSERT_TRUE(GameManager::instance->dragonMovie);
    ASSERT_TRUE(stepUntil([&] { return !spawn.totalAttackDragons.empty(); }, 15)) << "the movie began";
    ef::Ref<ef::SceneObject> dragon = *spawn.totalAttackDragons[0];
    const ef::Camera& lens = *spawn.attackCamera->getComponentsInChildren<ef::Camera>().front();
    const float length = bodyLength(*dragon);
    ASSERT_GT(length, 10.0f);

    // Nothing of the village stands close in front of the lens, even in the widest window.
    for (const auto& o : scene().objects()) {
        if (!o->getComponent<ef::MeshRenderer>() || !o->activeInHierarchy() || o->name == "GroundShadow")
            continue;
        const ef::Vector3 p = o->transform().position();
        EXPECT_FALSE(ef::Math::distance(p, lens.transform().position()) < 30 && inView(p, lens, 21.0f / 9.0f))
            << o->name << " stands in front of the lens";
    }
    float closest = std::numeric_limits<float>::max();
    bool landedInView = false;
    while (spawn.attackCamera->activeSelf() && dragon) {
        const float d = nearest(*dragon, lens.transform().position());
        closest = std::min(closest, d);
        const bool landed = dragon->getComponent<ef::Animator>()->getInteger("State") == DragonStates::Land;
        if (landed && !landedInView) landedInView = wholeInView(*dragon, lens);
        stepFrames(1);
    }
    EXPECT_FALSE(spawn.attackCamera->activeSelf()) << "the movie ended with the dragon still out";
    EXPECT_TRUE(landedInView) << "the lens never had the landed dragon whole";
    EXPECT_GE(closest, 2.5f * length)
        << "the dragon (" << length << " long) came " << closest << " from the lens";
}

}  // namespace
