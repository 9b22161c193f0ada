/*
 * Prepares the objects the shooting code copies from: the bullet, the spent case and four particle
 * effects. The effects share one recipe, Burst, which addBurst turns into an emitter; callers then
 * adjust the returned emitter where an effect differs, as the looping blood trail and the additive
 * flash do. The Templates struct only points at objects created through the scene, so it must not
 * be used after they are gone.
 */
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "scenes/meshes/MeshLibrary.hpp"
#include "shooting/AS_Bullet.hpp"

namespace player_rig {

namespace {

// Layers: the bullet is looked through by every default ray; spent cases are never struck.
constexpr int kBulletLayer = 2;
constexpr int kCaseLayer = 4;

// Filled by position in buildTemplates, so the order of the fields matters: swapping two of the
// floats would still compile and quietly change every effect.
struct Burst {
    float rate, lifetime, speed, size, endScale, coneAngle;
    ef::Color start, end;
    ef::Vector3 gravity;
    int maxParticles;
};

// Makes a one-shot emitter that emits about rate * duration particles. The impact dust gives 400 *
// 0.08 = 32, under its cap of 60; when raising a rate or a duration, raise maxParticles with it or
// the cap cuts the burst short.
ef::ParticleEmitter& addBurst(ef::SceneObject& o, const Burst& b, float duration) {
    auto& e = o.addComponent<ef::ParticleEmitter>();
    e.loop = false;
    e.duration = duration;
    e.rate = b.rate;
    e.startLifetime = b.lifetime;
    e.startSpeed = b.speed;
    e.startSize = b.size;
    e.endSizeScale = b.endScale;
    e.startColor = b.start;
    e.endColor = b.end;
    e.gravity = b.gravity;
    e.shape = {ef::ParticleShape::Type::Cone, b.coneAngle, 0.05f};
    // Particles stay where they were emitted when the emitter moves on, which is what lets the
    // blood flow form a trail.
    e.simulationSpace = ef::ParticleSimulationSpace::World;
    e.maxParticles = b.maxParticles;
    return e;
}

ef::SceneObject& bulletTemplate(ef::Scene& scene, ef::SceneObject* impact) {
    ef::SceneObject& t = scene.createTemplate("SniperBullet");
    t.layer = kBulletLayer;
    auto& body = t.addComponent<ef::Rigidbody>();
    body.useGravity = false;  // a straight shot; the bullet also handles a ballistic one
    body.mass = 1;
    body.drag = 0;
    body.angularDrag = 0;
    auto& bullet = t.addComponent<AS_Bullet>();
    bullet.ParticleHit = impact;
    t.addComponent<ef::AudioSource>();
    auto& look = t.addComponent<ef::MeshRenderer>(MeshLibrary::bullet(), MeshLibrary::vertexColored());
    look.castShadows = false;
    look.setEnabled(false);  // shown once the bullet exists
    return t;
}

ef::SceneObject& caseTemplate(ef::Scene& scene) {
    ef::SceneObject& t = scene.createTemplate("BulletCase");
    t.layer = kCaseLayer;
    // Cartridge size beside the drawn rifle (itself held small and close), not a tin can.
    t.transform().localScale = ef::Vector3(0.12f);
    t.addComponent<ef::MeshRenderer>(MeshLibrary::bulletCase(), MeshLibrary::vertexColored());
    t.addComponent<ef::BoxCollider>().size = {0.08f, 0.08f, 0.2f};
    auto& body = t.addComponent<ef::Rigidbody>();
    body.mass = 0.02f;
    return t;
}

}  // namespace

Templates buildTemplates(ef::Scene& scene) {
    Templates t;
    t.impact = &scene.createTemplate("BulletImpact");
    addBurst(
        *t.impact,
        {400, 0.7f, 7, 0.5f, 2.5f, 35, {0.55f, 0.48f, 0.38f, 0.9f}, {0.6f, 0.55f, 0.45f, 0}, {0, -6, 0}, 60},
        0.08f);
    t.bloodHit = &scene.createTemplate("BloodHit");
    addBurst(
        *t.bloodHit,
        {500, 0.6f, 9, 0.35f, 1.5f, 40, {0.75f, 0.05f, 0.04f, 1}, {0.35f, 0.0f, 0.0f, 0}, {0, -9.81f, 0}, 80},
        0.1f);
    t.bloodFlow = &scene.createTemplate("BloodFlow");
    auto& flow = addBurst(
        *t.bloodFlow,
        {80, 0.5f, 0.4f, 0.2f, 0.5f, 10, {0.7f, 0.05f, 0.04f, 1}, {0.4f, 0.0f, 0.0f, 0}, {0, -2, 0}, 60}, 1);
    // Runs on instead of ending after its one second. About 80 * 0.5 = 40 particles are alive at a
    // time, within the cap of 60.
    flow.loop = true;
    t.muzzleFlash = &scene.createTemplate("MuzzleFlash");
    // The main camera masks this layer out and the gun camera draws nothing else, so the flash
    // appears in the same view as the rifle.
    t.muzzleFlash->layer = kRifleLayer;
    addBurst(*t.muzzleFlash,
             {900, 0.06f, 3, 0.05f, 1.6f, 20, {1.0f, 0.9f, 0.5f, 1}, {1.0f, 0.45f, 0.1f, 0}, {0, 0, 0}, 40},
             0.04f)
        .additive = true;
    // Must come after the impact template, whose pointer is stored in the bullet here.
    t.bullet = &bulletTemplate(scene, t.impact);
    t.shell = &caseTemplate(scene);
    return t;
}

}  // namespace player_rig
