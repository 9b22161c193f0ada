#include <algorithm>

#include "dragons/PathEnd.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/meshes/MeshLibrary.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace dragon_content {

namespace {

struct HouseSpec {
    ef::Vector3 position;
    float yaw;
    ef::Vector3 size;   // walls: the roof adds about two thirds of the height
    int pathEnd;        // 1-5: the flight path that ends beside it; 0 for none
    float approachYaw;  // heading of a dragon arriving at that path end
};

// The village lies 150-600 units ahead of the player, spread left and right of the line of sight.
const HouseSpec kHouses[] = {
    {{-120, 0, 260}, 10, {16, 10, 12}, 1, 0},  {{-30, 0, 330}, -5, {14, 9, 14}, 2, 0},
    {{80, 0, 290}, 20, {18, 11, 12}, 3, -20},  {{170, 0, 400}, -15, {15, 10, 13}, 4, -30},
    {{-200, 0, 440}, 30, {16, 12, 12}, 5, 20}, {{10, 0, 470}, 0, {20, 12, 14}, 0, 0},
    {{110, 0, 540}, 12, {14, 9, 12}, 0, 0},    {{-100, 0, 560}, -20, {16, 10, 12}, 0, 0},
    {{-60, 0, 200}, 40, {12, 8, 10}, 0, 0},    {{230, 0, 250}, -35, {14, 9, 12}, 0, 0},
};

}  // namespace

Village buildVillage(ef::Scene& scene) {
    Village village;

    ef::SceneObject& ground = scene.createObject("VillageGround");
    ground.tag = "scene";
    ground.addComponent<ef::MeshRenderer>(MeshLibrary::ground(), MeshLibrary::vertexColored());
    auto& groundBox = ground.addComponent<ef::BoxCollider>();
    groundBox.size = {4000, 2, 4000};
    groundBox.center = {0, -1, 0};

    int index = 0;
    for (const HouseSpec& h : kHouses) {
        ++index;
        ef::SceneObject& house = scene.createObject("House" + std::to_string(index));
        house.tag = "scene";
        house.transform().setPosition(h.position);
        house.transform().setEulerAngles({0, h.yaw, 0});
        // The library's house, stretched to this house's size; the collider and the fire fit it.
        const auto mesh = MeshLibrary::house(index % 3);
        const ef::Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax(), natural = hi - lo;
        const ef::Vector3 stretch = h.size / ef::Vector3(natural.x, natural.y * 0.6f, natural.z);
        ef::SceneObject& model = scene.createObject("HouseModel", &house);
        model.transform().localScale = stretch;
        model.addComponent<ef::MeshRenderer>(mesh, MeshLibrary::vertexColored());
        const ef::Vector3 top = hi * stretch;
        auto& box = house.addComponent<ef::BoxCollider>();
        box.size = natural * stretch;
        box.center = (lo + hi) * 0.5f * stretch;
        village.houses.push_back(&house);
        if (h.pathEnd == 0) continue;

        // The fire sound sits on the house, the flames above its roof, the smoke under the flames.
        auto& sound = house.addComponent<ef::AudioSource>();
        sound.clip = GameSounds::get(GameSounds::kFireCrackle);
        sound.loop = true;
        sound.playOnAwake = false;
        sound.spatialBlend = 1;
        // Full volume out to 120 m, a third of it at the farthest house: a fire anywhere in the
        // village crackles at the player's spot.
        sound.minDistance = 120;
        ef::SceneObject& fire = scene.createObject("HomeFire" + std::to_string(h.pathEnd), &house);
        fire.transform().localPosition = {0, top.y * 0.85f, 0};
        addHouseFlames(fire).playOnAwake = false;  // a house burns only while a dragon sets it alight
        ef::SceneObject& smoke = scene.createObject("Smoke", &fire);
        smoke.transform().localPosition = {0, 2, 0};
        addSmoke(smoke);
        smoke.setActive(false);

        // The end point hovers above the near side of the house; a dragon's legs reach its
        // trigger there. Its layer keeps bullets and the cameras' rays from striking it.
        ef::SceneObject& end = scene.createObject("PathEnd" + std::to_string(h.pathEnd));
        end.layer = ef::kIgnoreRaycastLayer;
        const ef::Vector3 heading = ef::Math::euler(0, h.approachYaw, 0) * ef::Math::forward();
        end.transform().setPosition(h.position + ef::Vector3(0, top.y + 10, 0) -
                                    heading * (h.size.z * 0.5f + 10));
        auto& trigger = end.addComponent<ef::BoxCollider>();
        trigger.size = {10, 10, 10};
        end.addComponent<PathEnd>().homeFire = fire;
        village.pathEnds[static_cast<std::size_t>(h.pathEnd - 1)] = &end;
        village.approachYaw[static_cast<std::size_t>(h.pathEnd - 1)] = h.approachYaw;
    }
    return village;
}

}  // namespace dragon_content
