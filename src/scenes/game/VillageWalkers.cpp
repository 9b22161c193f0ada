#include "scenes/game/VillageWalkers.hpp"

#include <string>
#include <vector>

#include "frontend/BarbarianMoving.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/meshes/MeshLibrary.hpp"

namespace {

using ef::Vector3;

// Lanes between the houses, 200-550 units ahead of the player.
struct Lane {
    std::vector<Vector3> points;
    int variant;
};
const Lane kLanes[] = {
    {{{-90, 0, 238}, {-52, 0, 246}, {-42, 0, 300}}, 0},
    {{{40, 0, 300}, {62, 0, 330}, {118, 0, 352}, {140, 0, 392}}, 1},
    {{{-142, 0, 418}, {-64, 0, 452}, {-22, 0, 420}}, 2},
    {{{62, 0, 505}, {22, 0, 522}, {-58, 0, 532}}, 0},
};
constexpr float kWalkSpeed = 3.0f;

ef::AnimationClipPtr walkClip() {
    auto walk = ef::AnimationClip::make("walk", 0.9f, true);
    walk->position("Body", 0, {0, 0, 0})
        .position("Body", 0.225f, {0, 0.1f, 0})
        .position("Body", 0.45f, {0, 0, 0});
    walk->position("Body", 0.675f, {0, 0.1f, 0}).position("Body", 0.9f, {0, 0, 0});
    walk->rotation("Body", 0, {0, 0, -3})
        .rotation("Body", 0.45f, {0, 0, 3})
        .rotation("Body", 0.9f, {0, 0, -3});
    return walk;
}

}  // namespace

void buildVillageWalkers(ef::Scene& scene) {
    ef::SceneObject& lanes = scene.createObject("VillageLanes");
    const ef::AnimationClipPtr walk = walkClip();
    int n = 0;
    for (const Lane& lane : kLanes) {
        const std::string name = "Villager" + std::to_string(++n);
        ef::SceneObject& villager = scene.createObject(name);
        villager.transform().setPosition(lane.points[0]);
        villager.transform().setRotation(ef::Math::lookRotation(lane.points[1] - lane.points[0]));
        BarbarianMoving& walker = villager.addComponent<BarbarianMoving>();
        walker.movingSpeed = kWalkSpeed;
        int i = 0;
        for (const Vector3& p : lane.points) {
            ef::SceneObject& point = scene.createObject(name + "Lane" + std::to_string(i++), &lanes);
            point.transform().setPosition(p);
            walker.path.emplace_back(point);
        }
        villager.addComponent<ef::ClipPlayer>().addClip(walk);
        ef::SceneObject& body = scene.createObject("Body", &villager);
        body.addComponent<ef::MeshRenderer>(MeshLibrary::walker(lane.variant), MeshLibrary::vertexColored());
    }
}
