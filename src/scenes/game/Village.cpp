#include <algorithm>

#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "dragons/PathEnd.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace dragon_content {

namespace {

struct HouseSpec {
    ef::Vector3 position;
    float yaw;
    ef::Vector3 size;  // walls
    ef::Color wall;
    int pathEnd;        // 1-5: the flight path that ends beside it; 0 for none
    float approachYaw;  // heading of a dragon arriving at that path end
};

// The village lies 150-600 units ahead of the player, spread left and right of the line of sight.
const HouseSpec kHouses[] = {
    {{-120, 0, 260}, 10, {16, 10, 12}, {0.78f, 0.70f, 0.56f, 1}, 1, 0},
    {{-30, 0, 330}, -5, {14, 9, 14}, {0.70f, 0.62f, 0.50f, 1}, 2, 0},
    {{80, 0, 290}, 20, {18, 11, 12}, {0.82f, 0.76f, 0.62f, 1}, 3, -20},
    {{170, 0, 400}, -15, {15, 10, 13}, {0.74f, 0.66f, 0.52f, 1}, 4, -30},
    {{-200, 0, 440}, 30, {16, 12, 12}, {0.68f, 0.60f, 0.48f, 1}, 5, 20},
    {{10, 0, 470}, 0, {20, 12, 14}, {0.80f, 0.72f, 0.58f, 1}, 0, 0},
    {{110, 0, 540}, 12, {14, 9, 12}, {0.72f, 0.64f, 0.52f, 1}, 0, 0},
    {{-100, 0, 560}, -20, {16, 10, 12}, {0.76f, 0.68f, 0.54f, 1}, 0, 0},
    {{-60, 0, 200}, 40, {12, 8, 10}, {0.70f, 0.63f, 0.50f, 1}, 0, 0},
    {{230, 0, 250}, -35, {14, 9, 12}, {0.78f, 0.70f, 0.56f, 1}, 0, 0},
};

std::shared_ptr<const ef::Mesh> houseMesh(const ef::Vector3& s, ef::Color wall) {
    ef::MeshBuilder b;
    b.add(ef::Mesh::box(s), {0, s.y * 0.5f, 0}, ef::Math::identity(), ef::Vector3(1), wall);
    // A four-sided roof (a cone with four segments) turned to sit square on the walls.
    const float r = 0.75f * std::max(s.x, s.z);
    b.add(ef::Mesh::cone(1, 1, 4), {0, s.y, 0}, ef::Math::euler(0, 45, 0), {r, s.y * 0.6f, r},
          {0.55f, 0.22f, 0.16f, 1});
    b.add(ef::Mesh::box({2.4f, 3.6f, 0.3f}), {0, 1.8f, -s.z * 0.5f - 0.1f}, ef::Math::identity(),
          ef::Vector3(1), {0.35f, 0.22f, 0.12f, 1});
    b.add(ef::Mesh::box({1.6f, 4, 1.6f}), {s.x * 0.25f, s.y + s.y * 0.35f, s.z * 0.1f}, ef::Math::identity(),
          ef::Vector3(1), {0.45f, 0.40f, 0.38f, 1});
    return b.build("House");
}

// Fog is worked out per vertex, so the ground is a grid of small patches rather than one quad.
std::shared_ptr<const ef::Mesh> groundMesh() {
    ef::MeshBuilder b;
    constexpr float kHalf = 2000, kCell = 80;
    for (float x = -kHalf; x < kHalf; x += kCell)
        for (float z = -kHalf; z < kHalf; z += kCell) {
            const int patch = static_cast<int>((x + kHalf) / kCell * 7 + (z + kHalf) / kCell * 3) % 3;
            const ef::Color c = patch == 0 ? ef::Color{0.50f, 0.66f, 0.36f, 1}
                                : patch == 1 ? ef::Color{0.55f, 0.70f, 0.40f, 1}
                                             : ef::Color{0.62f, 0.64f, 0.42f, 1};
            b.quadFace({x, 0, z}, {x, 0, z + kCell}, {x + kCell, 0, z + kCell}, {x + kCell, 0, z}, c);
        }
    return b.build("VillageGround");
}

}  // namespace

Village buildVillage(ef::Scene& scene) {
    Village village;

    ef::SceneObject& ground = scene.createObject("VillageGround");
    ground.tag = "scene";
    ground.addComponent<ef::MeshRenderer>(groundMesh(), ef::Material::make("Grass", {1, 1, 1, 1}));
    auto& groundBox = ground.addComponent<ef::BoxCollider>();
    groundBox.size = {4000, 2, 4000};
    groundBox.center = {0, -1, 0};

    auto houseMaterial = ef::Material::make("House", {1, 1, 1, 1});
    int index = 0;
    for (const HouseSpec& h : kHouses) {
        ++index;
        ef::SceneObject& house = scene.createObject("House" + std::to_string(index));
        house.tag = "scene";
        house.transform().setPosition(h.position);
        house.transform().setEulerAngles({0, h.yaw, 0});
        house.addComponent<ef::MeshRenderer>(houseMesh(h.size, h.wall), houseMaterial);
        auto& box = house.addComponent<ef::BoxCollider>();
        box.size = {h.size.x, h.size.y * 1.6f, h.size.z};
        box.center = {0, h.size.y * 0.8f, 0};
        village.houses.push_back(&house);
        if (h.pathEnd == 0) continue;

        // The fire sound sits on the house, the flames above its roof, the smoke under the flames.
        auto& sound = house.addComponent<ef::AudioSource>();
        sound.clip = GameSounds::get(GameSounds::kFireCrackle);
        sound.loop = true;
        sound.playOnAwake = false;
        sound.spatialBlend = 1;
        ef::SceneObject& fire = scene.createObject("HomeFire" + std::to_string(h.pathEnd), &house);
        fire.transform().localPosition = {0, h.size.y * 1.2f, 0};
        addHouseFlames(fire);
        ef::SceneObject& smoke = scene.createObject("Smoke", &fire);
        smoke.transform().localPosition = {0, 2, 0};
        addSmoke(smoke);
        smoke.setActive(false);

        // The end point hovers above the near side of the house; a dragon's legs reach its
        // trigger there. Layer 2 keeps bullets and the cameras' rays from striking it.
        ef::SceneObject& end = scene.createObject("PathEnd" + std::to_string(h.pathEnd));
        end.layer = 2;
        const ef::Vector3 heading = ef::Math::euler(0, h.approachYaw, 0) * ef::Math::forward();
        end.transform().setPosition(h.position + ef::Vector3(0, h.size.y + 14, 0) - heading * (h.size.z * 0.5f + 10));
        auto& trigger = end.addComponent<ef::BoxCollider>();
        trigger.size = {10, 10, 10};
        end.addComponent<PathEnd>().homeFire = fire;
        village.pathEnds[static_cast<std::size_t>(h.pathEnd - 1)] = &end;
        village.approachYaw[static_cast<std::size_t>(h.pathEnd - 1)] = h.approachYaw;
    }
    return village;
}

}  // namespace dragon_content
