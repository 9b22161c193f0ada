/*
 * Fills the match scene with three moving props: a hanging lantern, a windmill and a villager on a
 * flat meadow. Each builder creates its objects directly in the scene, takes a height from the
 * terrain or a fixed one, and puts the component that drives the motion on the object whose origin
 * is the centre of that motion. The builders share no state and return nothing.
 */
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

// The position is local: it counts from the parent when one is given and from the scene's origin
// when parent is null. The material takes the object's name.
ef::SceneObject& solid(ef::Scene& scene, ef::SceneObject* parent, const std::string& name,
                       std::shared_ptr<const ef::Mesh> mesh, Color color, Vector3 localPosition) {
    ef::SceneObject& o = scene.createObject(name, parent);
    o.transform().localPosition = localPosition;
    o.addComponent<ef::MeshRenderer>(std::move(mesh), ef::Material::make(name, color));
    return o;
}

// A lantern hanging from the arm of a post, swinging in the wind.
void lantern(ef::Scene& scene) {
    const Color wood{0.35f, 0.24f, 0.14f, 1}, iron{0.16f, 0.16f, 0.17f, 1};
    // One height sample serves post, arm and pivot, so the pieces keep their places relative to
    // each other whatever the slope.
    const float ground = Terrain::height(24, 70);
    // The post stands beside the pivot; its arm reaches across, so the chain hangs from its end.
    solid(scene, nullptr, "lanternPost", ef::Mesh::box({0.4f, 9.2f, 0.4f}), wood, {25.7f, ground + 4.6f, 69});
    // Centred at x 24.8 and 1.9 long, the arm spans 23.85 to 25.75: it runs into the post (from
    // 25.5) and passes over the pivot at 24.
    solid(scene, nullptr, "lanternArm", ef::Mesh::box({1.9f, 0.26f, 0.26f}), wood,
          {24.8f, ground + 8.6f, 69});
    ef::SceneObject& pivot = scene.createObject("lanternPendulum");
    pivot.transform().localPosition = {24, ground + 8.5f, 69};
    pivot.addComponent<MovePendulum>();
    // Half the chain's length of 2 is its offset, so its top sits on the pivot and the swing
    // starts there. The parts below overlap slightly: the lamp spans -1.95 to -2.85, the cap ends
    // at -1.99 and the base begins at -2.83.
    solid(scene, &pivot, "lanternChain", ef::Mesh::box({0.08f, 2, 0.08f}), iron, {0, -1, 0});
    solid(scene, &pivot, "lanternCap", ef::Mesh::box({0.95f, 0.18f, 0.95f}), iron, {0, -1.9f, 0});
    ef::SceneObject& lamp = solid(scene, &pivot, "lanternLamp", ef::Mesh::box({0.7f, 0.9f, 0.7f}),
                                  {1, 0.75f, 0.3f, 1}, {0, -2.4f, 0});
    lamp.getComponent<ef::MeshRenderer>()->material->emission = {0.8f, 0.45f, 0.1f, 1};
    solid(scene, &pivot, "lanternBase", ef::Mesh::box({0.85f, 0.14f, 0.85f}), iron, {0, -2.9f, 0});
}

// A windmill on the rise left of the road, its sails spinning about their hub.
void windmill(ef::Scene& scene) {
    const Vector3 at{-70, Terrain::height(-70, 150), 150};
    ef::SceneObject& tower = scene.createObject("windmillTower");
    tower.tag = "scene";
    tower.transform().localPosition = at;
    tower.addComponent<ef::MeshRenderer>(VillageMeshes::windmillTower(), VillageMeshes::solid());
    tower.addComponent<ef::BoxCollider>().size = {7, 18, 7};
    // Half the height of 18, so the box stands on the tower's origin instead of being half sunk
    // below it.
    tower.getComponent<ef::BoxCollider>()->center = {0, 9, 0};
    village_props::groundShadow(scene, at, {6, 6}, 0);
    // The sails are a separate root object, not a child of the tower, so turning them leaves the
    // tower and its collider still.
    ef::SceneObject& hub = scene.createObject("windmillSails");
    hub.transform().localPosition = at + VillageMeshes::windmillHub();
    hub.addComponent<Rotate>();
    hub.addComponent<ef::MeshRenderer>(VillageMeshes::windmillSails(), VillageMeshes::solid());
}

// A villager who wanders the meadow, running and standing: dressed as the village's walkers.
void villager(ef::Scene& scene) {
    ef::SceneObject& meadow = scene.createObject("meadow");
    // Half the box's thickness down, which puts its top face at y 0. It has a collider but no
    // mesh.
    meadow.transform().localPosition = {0, -0.5f, 0};
    meadow.addComponent<ef::BoxCollider>().size = {440, 1, 440};

    ef::SceneObject& walker = scene.createObject("villager");
    // With a half height of 0.9, the capsule's bottom starts at 0.3, clear of the meadow's top.
    walker.transform().localPosition = {12, 1.2f, 40};
    auto& cc = walker.addComponent<ef::CharacterController>();
    cc.radius = 0.4f;
    cc.height = 1.8f;
    // The capsule's centre is the object's origin, and it keeps its skin's gap above the
    // ground: the figure's feet stand that far below its bottom.
    constexpr int kOutfit = 2;
    // Needs the height set above. The clips reuse this offset, because their position keys replace
    // the body's local position.
    const Vector3 rest{0, -(cc.height * 0.5f + cc.skinWidth), 0};
    ef::SceneObject& body = scene.createObject("Body", &walker);
    body.transform().localPosition = rest;
    body.addComponent<ef::MeshRenderer>(VillageMeshes::walkerBody(kOutfit), VillageMeshes::solid());
    for (bool left : {true, false}) {
        // Limbs hang under Body, so its bob and lean carry them. The clips find them by path, so a
        // renamed limb must be renamed there too.
        ef::SceneObject& leg = scene.createObject(left ? "LegL" : "LegR", &body);
        leg.transform().localPosition = VillageMeshes::walkerHip(left);
        leg.addComponent<ef::MeshRenderer>(VillageMeshes::walkerLeg(kOutfit), VillageMeshes::solid());
        ef::SceneObject& arm = scene.createObject(left ? "ArmL" : "ArmR", &body);
        arm.transform().localPosition = VillageMeshes::walkerShoulder(left);
        arm.addComponent<ef::MeshRenderer>(VillageMeshes::walkerArm(kOutfit), VillageMeshes::solid());
    }
    // A child of the walker, not of Body, so the running bob does not lift the shadow with the
    // figure.
    ef::SceneObject& shade = scene.createObject("Shadow", &walker);
    shade.transform().localPosition = rest + Vector3(0, 0.1f, 0);
    shade.transform().localScale = {0.7f, 1, 0.7f};
    shade.addComponent<ef::MeshRenderer>(VillageMeshes::blobShadow(), VillageMeshes::groundShadow())
        .castShadows = false;

    // Running: a quick stride with the arms against the legs and a bob; standing: a breath.
    auto run = ef::AnimationClip::make("Run", 0.6f, true);
    // Two bobs per 0.6 cycle, one for each step. The last key equals the first, so the loop closes
    // without a jump.
    run->position("Body", 0, rest)
        .position("Body", 0.15f, rest + Vector3(0, 0.1f, 0))
        .position("Body", 0.3f, rest)
        .position("Body", 0.45f, rest + Vector3(0, 0.1f, 0))
        .position("Body", 0.6f, rest);
    // A single key holds the forward lean through the whole clip.
    run->rotation("Body", 0, {8, 0, 0});
    struct Limb {
        const char* path;
        float swing;
    };
    // Opposite signs pair each leg with the arm across from it: at time 0 LegL is at 38 and ArmR
    // at 34, while LegR and ArmL are negative; at 0.3 all four are reversed.
    for (const Limb& l :
         {Limb{"Body/LegL", 38}, Limb{"Body/LegR", -38}, Limb{"Body/ArmL", -34}, Limb{"Body/ArmR", 34}})
        run->rotation(l.path, 0, {l.swing, 0, 0})
            .rotation(l.path, 0.3f, {-l.swing, 0, 0})
            .rotation(l.path, 0.6f, {l.swing, 0, 0});
    auto idle = ef::AnimationClip::make("Idle", 2.0f, true);
    idle->position("Body", 0, rest)
        .position("Body", 1, rest + Vector3(0, 0.02f, 0))
        .position("Body", 2, rest);
    // Zero keys for the body and limbs make this clip itself clear the run's lean and swing.
    idle->rotation("Body", 0, {0, 0, 0});
    for (const char* limb : {"Body/LegL", "Body/LegR", "Body/ArmL", "Body/ArmR"})
        idle->rotation(limb, 0, {0, 0, 0});
    auto& clips = walker.addComponent<ef::ClipPlayer>();
    clips.playAutomatically = false;
    clips.addClip(run);
    clips.addClip(idle);
    // Added last, when the controller, the figure and both clips are already in place.
    walker.addComponent<Enemy>();
}

}  // namespace

void buildMatchScenery(ef::Scene& scene) {
    lantern(scene);
    windmill(scene);
    villager(scene);
}
