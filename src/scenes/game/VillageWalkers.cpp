/*
 * Sends each villager along a lane of its own. A lane's few corners are cut into shorter steps and
 * laid on the terrain, and each resulting point becomes a scene object in the path of that
 * villager's walking component. The figure is put together from separate body, leg and arm meshes,
 * which one shared looping clip moves by object name. The names given to the parts and the names
 * in the clip therefore have to stay the same.
 */
#include "scenes/game/VillageWalkers.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "frontend/BarbarianMoving.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"

namespace {

using ef::Vector3;

// Lanes between the houses, 200-550 units ahead of the player.
struct Lane {
    // Corners in x and z only: the zero heights are replaced in onGround. A lane needs at least
    // two, since the builder reads the second point for the starting direction.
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

// The body bobs and rolls a little; legs and arms swing against each other.
ef::AnimationClipPtr walkClip() {
    // Each track ends at 0.9 on the value it had at 0, so the cycle repeats without a jump.
    auto walk = ef::AnimationClip::make("walk", 0.9f, true);
    // Two rises per cycle, one for each step, while the roll below goes over and back just once.
    walk->position("Body", 0, {0, 0, 0})
        .position("Body", 0.225f, {0, 0.08f, 0})
        .position("Body", 0.45f, {0, 0, 0});
    walk->position("Body", 0.675f, {0, 0.08f, 0}).position("Body", 0.9f, {0, 0, 0});
    walk->rotation("Body", 0, {0, 0, -2})
        .rotation("Body", 0.45f, {0, 0, 2})
        .rotation("Body", 0.9f, {0, 0, -2});
    struct Limb {
        const char* name;
        float swing;
    };
    // Equal signs swing together: the left leg (28) goes with the right arm (24), and both are
    // reversed at 0.45.
    for (const Limb& l : {Limb{"LegL", 28}, Limb{"LegR", -28}, Limb{"ArmL", -24}, Limb{"ArmR", 24}})
        walk->rotation(l.name, 0, {l.swing, 0, 0})
            .rotation(l.name, 0.45f, {-l.swing, 0, 0})
            .rotation(l.name, 0.9f, {l.swing, 0, 0});
    return walk;
}

// Way points along a lane every few metres, each on the ground, so a walker follows the slope.
std::vector<Vector3> onGround(const std::vector<Vector3>& lane) {
    std::vector<Vector3> out;
    for (std::size_t i = 0; i + 1 < lane.size(); ++i) {
        const Vector3 a = lane[i], b = lane[i + 1];
        // Rounded down, so spacing can exceed 8: the first leg of the first lane is about 38.8
        // long, which gives 4 steps of about 9.7. The minimum of 1 keeps a short leg's start and
        // avoids dividing by zero.
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 8));
        // Stops short of b, because the next leg starts there; only the lane's last corner has to
        // be added afterwards.
        for (int s = 0; s < steps; ++s)
            out.push_back(a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps)));
    }
    out.push_back(lane.back());
    for (Vector3& p : out) p.y = Terrain::height(p.x, p.z);
    return out;
}

}  // namespace

void buildVillageWalkers(ef::Scene& scene) {
    ef::SceneObject& lanes = scene.createObject("VillageLanes");
    const ef::AnimationClipPtr walk = walkClip();
    int n = 0;
    for (const Lane& lane : kLanes) {
        const std::vector<Vector3> points = onGround(lane.points);
        const std::string name = "Villager" + std::to_string(++n);
        ef::SceneObject& villager = scene.createObject(name);
        villager.transform().setPosition(points[0]);
        villager.transform().setRotation(ef::Math::lookRotation(points[1] - points[0]));
        BarbarianMoving& walker = villager.addComponent<BarbarianMoving>();
        walker.movingSpeed = kWalkSpeed;
        int i = 0;
        for (const Vector3& p : points) {
            // The points hang under the shared lanes object, not the villager, or they would move
            // along with him.
            ef::SceneObject& point = scene.createObject(name + "Lane" + std::to_string(i++), &lanes);
            point.transform().setPosition(p);
            walker.path.emplace_back(point);
        }
        villager.addComponent<ef::ClipPlayer>().addClip(walk);
        ef::SceneObject& body = scene.createObject("Body", &villager);
        body.addComponent<ef::MeshRenderer>(VillageMeshes::walkerBody(lane.variant), VillageMeshes::solid());
        for (bool left : {true, false}) {
            ef::SceneObject& leg = scene.createObject(left ? "LegL" : "LegR", &body);
            // Set at the hip, so the clip's rotation swings the leg from there; as a child of the
            // body it also bobs and rolls with it.
            leg.transform().localPosition = VillageMeshes::walkerHip(left);
            leg.addComponent<ef::MeshRenderer>(VillageMeshes::walkerLeg(lane.variant),
                                               VillageMeshes::solid());
            ef::SceneObject& arm = scene.createObject(left ? "ArmL" : "ArmR", &body);
            arm.transform().localPosition = VillageMeshes::walkerShoulder(left);
            arm.addComponent<ef::MeshRenderer>(VillageMeshes::walkerArm(lane.variant),
                                               VillageMeshes::solid());
        }
        // A soft shadow that walks along under the villager.
        ef::SceneObject& shade = scene.createObject("Shadow", &villager);
        // Parented to the villager rather than the body, so the shade does not bob or roll with
        // the walk.
        shade.transform().localPosition = {0, 0.1f, 0};
        shade.transform().localScale = {0.7f, 1, 0.7f};
        shade.addComponent<ef::MeshRenderer>(VillageMeshes::blobShadow(), VillageMeshes::groundShadow())
            .castShadows = false;
    }
}
