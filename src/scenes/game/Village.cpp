#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "dragons/PathEnd.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/NoiseMaps.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/game/NearDressing.hpp"
#include "scenes/game/VillageFire.hpp"
#include "scenes/game/VillageProps.hpp"
#include "scenes/meshes/NearMeadow.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace dragon_content {

namespace {

struct HouseSpec {
    ef::Vector3 position;  // on the ground: the height comes from the terrain
    float yaw;
    int style;          // VillageMeshes house style
    int pathEnd;        // 1-5: the flight path that ends beside it; 0 for none
    float approachYaw;  // heading of a dragon arriving at that path end
};

// The village lies 150-600 units ahead of the player, spread left and right of the line of sight.
const HouseSpec kHouses[] = {
    {{-120, 0, 260}, 10, 0, 1, 0},   {{-30, 0, 330}, -5, 3, 2, 0},   {{80, 0, 290}, 20, 4, 3, -20},
    {{170, 0, 400}, -15, 2, 4, -30}, {{-200, 0, 440}, 30, 1, 5, 20}, {{10, 0, 470}, 0, 4, 0, 0},
    {{110, 0, 540}, 12, 5, 0, 0},    {{-100, 0, 560}, -20, 0, 0, 0}, {{-60, 0, 200}, 40, 1, 0, 0},
    {{230, 0, 250}, -35, 3, 0, 0},
};
constexpr float kHouseDetailDistance = 260;  // beyond it (as the lens shows it) the simple house

}  // namespace

Village buildVillage(ef::Scene& scene) {
    Village village;

    ef::SceneObject& ground = scene.createObject("VillageGround");
    ground.tag = "scene";
    for (const auto& tile : Terrain::meshesBesideNearMeadow())
        scene.createObject("GroundTile", &ground).addComponent<ef::MeshRenderer>(tile, Terrain::material());
    scene.createObject("NearDressing", &ground)
        .addComponent<ef::MeshRenderer>(NearDressing::mesh(), NearDressing::material())
        .castShadows = false;
    scene.createObject("NearMeadow", &ground)
        .addComponent<ef::MeshRenderer>(NearMeadow::mesh(), NearMeadow::material());
    // The flat plane round the player's spot, then slabs that follow the rise under the village.
    auto& groundBox = ground.addComponent<ef::BoxCollider>();
    groundBox.size = {4000, 2, 4000};
    groundBox.center = {0, -1, 0};
    groundBox.isStatic = true;
    for (const Terrain::Slab& slab : Terrain::colliderSlabs()) {
        ef::SceneObject& o = scene.createObject("GroundSlab", &ground);
        o.tag = "scene";
        o.transform().setPosition(slab.top);
        o.transform().setRotation(glm::rotation(ef::Vector3(0, 1, 0), slab.up));
        auto& box = o.addComponent<ef::BoxCollider>();
        box.size = {slab.size, 4, slab.size};
        box.center = {0, -2, 0};
        box.isStatic = true;
    }

    std::vector<village_props::Footprint> taken;
    int index = 0;
    for (const HouseSpec& h : kHouses) {
        ++index;
        const ef::Vector3 size = VillageMeshes::houseSize(h.style);
        const float tall = VillageMeshes::houseHeight(h.style);
        ef::Vector3 at = h.position;
        at.y = Terrain::lowestUnder(at, {size.x * 0.5f, size.z * 0.5f}, h.yaw);
        ef::SceneObject& house = scene.createObject("House" + std::to_string(index));
        house.tag = "scene";
        house.transform().setPosition(at);
        house.transform().setEulerAngles({0, h.yaw, 0});
        // The door faces the player's side of the village.
        ef::SceneObject& model = scene.createObject("HouseModel", &house);
        model.transform().localRotation = ef::Math::euler(0, 180, 0);
        auto& look =
            model.addComponent<ef::MeshRenderer>(VillageMeshes::house(h.style), VillageMeshes::solid());
        look.farMesh = VillageMeshes::houseFar(h.style);
        look.farDistance = kHouseDetailDistance;
        village_props::groundShadow(scene, at, {size.x * 0.75f + 3, size.z * 0.75f + 3}, h.yaw);
        auto& box = house.addComponent<ef::BoxCollider>();
        box.size = {size.x + 1, tall, size.z + 1};
        box.center = {0, tall * 0.5f, 0};
        box.isStatic = true;
        village.houses.push_back(&house);
        taken.push_back({{at.x, at.z}, std::max(size.x, size.z) * 0.5f + 6});
        if (h.pathEnd == 0) continue;

        // The fire sound sits on the house, the flames along its ridge, the smoke above them.
        auto& sound = house.addComponent<ef::AudioSource>();
        sound.clip = GameSounds::get(GameSounds::kFireCrackle);
        sound.loop = true;
        sound.playOnAwake = false;
        sound.spatialBlend = 1;
        // Full volume out to 120 m, a third of it at the farthest house: a fire anywhere in the
        // village crackles at the player's spot.
        sound.minDistance = 120;
        ef::SceneObject& fire = scene.createObject("HomeFire" + std::to_string(h.pathEnd), &house);
        fire.transform().localPosition = {0, tall * 0.8f, 0};
        ef::SceneObject& smoke = scene.createObject("Smoke", &fire);
        smoke.transform().localPosition = {0, 0, 2};
        addSmoke(smoke);
        smoke.setActive(false);
        village_fire::build(fire, std::max(size.x, size.z));

        // The end point hovers above the near side of the house; a dragon's legs reach its
        // trigger there. Its layer keeps bullets and the cameras' rays from striking it.
        ef::SceneObject& end = scene.createObject("PathEnd" + std::to_string(h.pathEnd));
        end.layer = ef::kIgnoreRaycastLayer;
        const ef::Vector3 heading = ef::Math::euler(0, h.approachYaw, 0) * ef::Math::forward();
        end.transform().setPosition(at + ef::Vector3(0, tall + 10, 0) - heading * (size.z * 0.5f + 10));
        auto& trigger = end.addComponent<ef::BoxCollider>();
        trigger.size = {10, 10, 10};
        trigger.isStatic = true;
        end.addComponent<PathEnd>().homeFire = fire;
        village.pathEnds[static_cast<std::size_t>(h.pathEnd - 1)] = &end;
        village.approachYaw[static_cast<std::size_t>(h.pathEnd - 1)] = h.approachYaw;
    }
    village_props::build(scene, taken);
    return village;
}

}  // namespace dragon_content
