#include <memory>
#include <string>

#include "match/Enemy.hpp"
#include "match/MovePendulum.hpp"
#include "match/Rotate.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "scenes/game/VillageProps.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"

using ef::Color;
using ef::Vector3;

namespace {

ef::SceneObject& solid(ef::Scene& scene, ef::SceneObject* parent, const std::string& name,
                       std::shared_ptr<const ef::Mesh> mesh, Color color, Vector3 localPosition) {
    ef::SceneObject& o = scene.createObject(name, parent);
    o.transform().localPosition = localPosition;
    o.addComponent<ef::MeshRenderer>(std::move(mesh), ef::Material::make(name, color));
    return o;
}

// A lantern on a post's arm, swinging in the wind.
void lantern(ef::Scene& scene) {
    solid(scene, nullptr, "lanternPost", ef::Mesh::box({0.4f, 9, 0.4f}), {0.35f, 0.24f, 0.14f, 1},
          {24, 4.5f, 70});
    ef::SceneObject& pivot = scene.createObject("lanternPendulum");
    pivot.transform().localPosition = {24, 8.5f, 69};
    pivot.addComponent<MovePendulum>();
    solid(scene, &pivot, "lanternChain", ef::Mesh::box({0.08f, 2, 0.08f}), {0.2f, 0.2f, 0.2f, 1}, {0, -1, 0});
    ef::SceneObject& lamp = solid(scene, &pivot, "lanternLamp", ef::Mesh::box({0.7f, 0.9f, 0.7f}),
                                  {1, 0.75f, 0.3f, 1}, {0, -2.4f, 0});
    lamp.getComponent<ef::MeshRenderer>()->material->emission = {0.8f, 0.45f, 0.1f, 1};
}

// A windmill on the rise left of the road, its sails spinning about their hub.
void windmill(ef::Scene& scene) {
    const Vector3 at{-70, Terrain::height(-70, 150), 150};
    ef::SceneObject& tower = scene.createObject("windmillTower");
    tower.tag = "scene";
    tower.transform().localPosition = at;
    tower.addComponent<ef::MeshRenderer>(VillageMeshes::windmillTower(), VillageMeshes::solid());
    tower.addComponent<ef::BoxCollider>().size = {7, 18, 7};
    tower.getComponent<ef::BoxCollider>()->center = {0, 9, 0};
    village_props::groundShadow(scene, at, {6, 6}, 0);
    ef::SceneObject& hub = scene.createObject("windmillSails");
    hub.transform().localPosition = at + VillageMeshes::windmillHub();
    hub.addComponent<Rotate>();
    hub.addComponent<ef::MeshRenderer>(VillageMeshes::windmillSails(), VillageMeshes::solid());
}

// A villager who wanders the meadow, running and standing.
void villager(ef::Scene& scene) {
    ef::SceneObject& meadow = scene.createObject("meadow");
    meadow.transform().localPosition = {0, -0.5f, 0};
    meadow.addComponent<ef::BoxCollider>().size = {440, 1, 440};

    ef::SceneObject& walker = scene.createObject("villager");
    walker.transform().localPosition = {12, 1.2f, 40};
    auto& cc = walker.addComponent<ef::CharacterController>();
    cc.radius = 0.4f;
    cc.height = 1.8f;
    solid(scene, &walker, "body", ef::Mesh::box({0.7f, 0.9f, 0.4f}), {0.55f, 0.3f, 0.15f, 1}, {0, 0.25f, 0});
    solid(scene, &walker, "head", ef::Mesh::sphere(0.25f, 8), {0.9f, 0.72f, 0.55f, 1}, {0, 0.95f, 0});
    solid(scene, &walker, "legL", ef::Mesh::box({0.22f, 0.7f, 0.22f}), {0.25f, 0.2f, 0.15f, 1},
          {-0.18f, -0.45f, 0});
    solid(scene, &walker, "legR", ef::Mesh::box({0.22f, 0.7f, 0.22f}), {0.25f, 0.2f, 0.15f, 1},
          {0.18f, -0.45f, 0});

    auto run = ef::AnimationClip::make("Run", 0.6f, true);
    run->rotation("legL", 0, {35, 0, 0})
        .rotation("legL", 0.3f, {-35, 0, 0})
        .rotation("legL", 0.6f, {35, 0, 0});
    run->rotation("legR", 0, {-35, 0, 0})
        .rotation("legR", 0.3f, {35, 0, 0})
        .rotation("legR", 0.6f, {-35, 0, 0});
    auto idle = ef::AnimationClip::make("Idle", 2.0f, true);
    idle->rotation("legL", 0, {0, 0, 0}).rotation("legR", 0, {0, 0, 0});
    idle->position("head", 0, {0, 0.95f, 0})
        .position("head", 1, {0, 0.98f, 0})
        .position("head", 2, {0, 0.95f, 0});
    auto& clips = walker.addComponent<ef::ClipPlayer>();
    clips.playAutomatically = false;
    clips.addClip(run);
    clips.addClip(idle);
    walker.addComponent<Enemy>();
}

}  // namespace

void buildMatchScenery(ef::Scene& scene) {
    lantern(scene);
    windmill(scene);
    villager(scene);
}
