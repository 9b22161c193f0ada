#include <memory>
#include <string>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/sounds/GameSounds.hpp"
#include "shooting/Hit_Body.hpp"
#include "shooting/Hit_Head.hpp"

namespace dragon_content {

namespace {

using ClipPtr = std::shared_ptr<ef::AnimationClip>;

struct Look {
    float scale;
    ef::Color belly;
    ef::Color wing;
    ef::Color head;
};

struct Parts {
    ef::SceneObject* fire = nullptr;
    ef::ParticleEmitter* breath = nullptr;
};

std::shared_ptr<const ef::Mesh> bodyMesh(float s, ef::Color belly) {
    ef::MeshBuilder b;
    b.add(ef::Mesh::sphere(1, 14), {0, 0, 0}, ef::Math::identity(), {1.4f * s, 1.3f * s, 3.6f * s});
    // Spines along the back and a belly plate.
    for (int i = 0; i < 5; ++i)
        b.add(ef::Mesh::cone(0.35f * s, 0.9f * s, 4), {0, 1.1f * s, (1.6f - 0.8f * i) * s});
    b.add(ef::Mesh::sphere(1, 10), {0, -0.45f * s, 0.2f * s}, ef::Math::identity(), {1.1f * s, 0.9f * s, 2.8f * s},
          belly);
    // Tail: two cones tapering backwards.
    b.add(ef::Mesh::cone(0.8f * s, 3.2f * s, 8), {0, 0, -3.0f * s}, ef::Math::euler(-90, 0, 0));
    b.add(ef::Mesh::cone(0.45f * s, 3.0f * s, 8), {0, 0, -5.6f * s}, ef::Math::euler(-90, 0, 0));
    return b.build("DragonBody");
}

std::shared_ptr<const ef::Mesh> headMesh(float s, ef::Color c) {
    ef::MeshBuilder b;
    b.add(ef::Mesh::sphere(1, 12), {0, 0, 0}, ef::Math::identity(), {1.0f * s, 0.9f * s, 1.2f * s}, c);
    b.add(ef::Mesh::box({1.2f * s, 0.7f * s, 1.6f * s}), {0, -0.15f * s, 1.3f * s}, ef::Math::identity(),
          ef::Vector3(1), c);
    // Horns and glowing eyes.
    b.add(ef::Mesh::cone(0.25f * s, 1.2f * s, 6), {0.5f * s, 0.6f * s, -0.4f * s}, ef::Math::euler(-120, 0, 0),
          ef::Vector3(1), {0.9f, 0.85f, 0.7f, 1});
    b.add(ef::Mesh::cone(0.25f * s, 1.2f * s, 6), {-0.5f * s, 0.6f * s, -0.4f * s}, ef::Math::euler(-120, 0, 0),
          ef::Vector3(1), {0.9f, 0.85f, 0.7f, 1});
    b.add(ef::Mesh::sphere(0.18f * s, 6), {0.45f * s, 0.25f * s, 0.8f * s}, ef::Math::identity(), ef::Vector3(1),
          {1, 0.85f, 0.1f, 1});
    b.add(ef::Mesh::sphere(0.18f * s, 6), {-0.45f * s, 0.25f * s, 0.8f * s}, ef::Math::identity(), ef::Vector3(1),
          {1, 0.85f, 0.1f, 1});
    return b.build("DragonHead");
}

// A wing hinged at the shoulder (the object's origin), spreading along +X (side = 1) or -X.
std::shared_ptr<const ef::Mesh> wingMesh(float s, float side, ef::Color c) {
    ef::MeshBuilder b;
    const float x1 = side * 3.5f * s, x2 = side * 7.0f * s;
    b.triangle({0, 0, 1.5f * s}, {x1, 0.4f * s, 1.8f * s}, {0, 0, -1.8f * s}, c);
    b.triangle({x1, 0.4f * s, 1.8f * s}, {x2, 0, 0.4f * s}, {x1 * 0.8f, 0, -2.6f * s}, c);
    b.triangle({0, 0, -1.8f * s}, {x1, 0.4f * s, 1.8f * s}, {x1 * 0.8f, 0, -2.6f * s}, c);
    b.add(ef::Mesh::box({3.6f * s, 0.3f * s, 0.3f * s}), {side * 1.8f * s, 0.2f * s, 1.6f * s}, ef::Math::identity(),
          ef::Vector3(1), c);
    return b.build("DragonWing");
}

std::shared_ptr<const ef::Mesh> legsMesh(float s, ef::Color c) {
    ef::MeshBuilder b;
    for (float x : {-0.7f, 0.7f})
        for (float z : {-1.0f, 1.2f})
            b.add(ef::Mesh::box({0.45f * s, 1.4f * s, 0.45f * s}), {x * s, 0, z * s}, ef::Math::identity(),
                  ef::Vector3(1), c);
    return b.build("DragonLegs");
}

// Children, in this order (the spawner skins child 1): Legs, Body, Head, WingL, WingR, BreathFire.
Parts buildBody(ef::Scene& scene, ef::SceneObject& root, const Look& look, std::shared_ptr<ef::Material> skin) {
    const float s = look.scale;
    auto plain = ef::Material::make("DragonParts", {1, 1, 1, 1});
    auto wings = ef::Material::make("DragonWings", {1, 1, 1, 1});
    wings->doubleSided = true;

    ef::SceneObject& legs = scene.createObject("Legs", &root);
    legs.layer = 2;  // bullets and camera rays look through the legs
    legs.transform().localPosition = {0, -1.7f * s, 0.2f * s};
    legs.addComponent<ef::MeshRenderer>(legsMesh(s, look.head), plain);
    legs.addComponent<ef::BoxCollider>().size = {2.0f * s, 1.4f * s, 3.0f * s};

    ef::SceneObject& body = scene.createObject("Body", &root);
    body.addComponent<ef::MeshRenderer>(bodyMesh(s, look.belly), std::move(skin));
    auto& bodyShape = body.addComponent<ef::CapsuleCollider>();
    bodyShape.radius = 1.4f * s;
    bodyShape.height = 8.0f * s;
    bodyShape.direction = 2;
    body.addComponent<Hit_Body>().Sounds = {GameSounds::get(GameSounds::kHit)};

    ef::SceneObject& head = scene.createObject("Head", &root);
    head.transform().localPosition = {0, 0.9f * s, 4.3f * s};
    head.addComponent<ef::MeshRenderer>(headMesh(s, look.head), plain);
    head.addComponent<ef::SphereCollider>().radius = 1.4f * s;
    head.addComponent<Hit_Head>().Sounds = {GameSounds::get(GameSounds::kHit)};

    for (float side : {-1.0f, 1.0f}) {
        ef::SceneObject& wing = scene.createObject(side < 0 ? "WingL" : "WingR", &root);
        wing.transform().localPosition = {side * 1.0f * s, 0.9f * s, 0.6f * s};
        wing.addComponent<ef::MeshRenderer>(wingMesh(s, side, look.wing), wings);
    }

    ef::SceneObject& fire = scene.createObject("BreathFire", &head);
    fire.transform().localPosition = {0, -0.2f * s, 2.2f * s};
    fire.transform().localRotation = ef::Math::euler(20, 0, 0);
    Parts parts;
    parts.fire = &fire;
    parts.breath = &addBreathFlames(fire, 18 * s);
    fire.setActive(false);
    return parts;
}

// --- animation clips ---

void wingKeys(ef::AnimationClip& clip, float length, float up, float down, int beats) {
    for (const char* wing : {"WingL", "WingR"}) {
        const float sign = std::string(wing) == "WingL" ? 1.0f : -1.0f;
        for (int i = 0; i <= beats * 2; ++i) {
            const float t = length * static_cast<float>(i) / static_cast<float>(beats * 2);
            clip.rotation(wing, t, {0, 0, sign * (i % 2 == 0 ? up : down)});
        }
    }
}

ClipPtr makeClip(std::string name, float length, bool loop) {
    auto clip = std::make_shared<ef::AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    return clip;
}

struct Clips {
    ClipPtr fly, land, death, hover, hit, fireAtPlayer;
};

Clips flyingClips(bool attacker) {
    Clips c;
    c.fly = makeClip("Fly", 1.0f, true);
    wingKeys(*c.fly, 1.0f, 35, -30, 1);

    c.land = makeClip("Land", 2.0f, false);
    wingKeys(*c.land, 1.2f, 45, -20, 2);
    c.land->rotation("WingL", 2.0f, {0, 0, 70});
    c.land->rotation("WingR", 2.0f, {0, 0, -70});
    c.land->event(1.0f, "AttackComplete");

    c.death = makeClip("Death", 1.2f, false);
    c.death->rotation("WingL", 0, {0, 0, 20});
    c.death->rotation("WingL", 1.2f, {0, 0, 80});
    c.death->rotation("WingR", 0, {0, 0, -20});
    c.death->rotation("WingR", 1.2f, {0, 0, -80});
    c.death->rotation("Head", 0, {0, 0, 0});
    c.death->rotation("Head", 1.2f, {35, 0, 0});
    c.death->event(0.5f, "setDragonDeath");

    if (attacker) {
        // Roar, then fire at the player once; the clip holds its last pose while the fire burns.
        c.hover = makeClip("AttackHover", 1.6f, false);
        wingKeys(*c.hover, 1.6f, 40, -35, 2);
        c.hover->rotation("Head", 0, {0, 0, 0});
        c.hover->rotation("Head", 0.5f, {-25, 0, 0});
        c.hover->rotation("Head", 1.0f, {10, 0, 0});
        c.hover->event(0.1f, "shouting");
        c.hover->event(0.6f, "startBreathFire");
    } else {
        // Hovering over a house, breathing fire on it with every beat of the loop.
        c.hover = makeClip("Hover", 2.0f, true);
        wingKeys(*c.hover, 2.0f, 40, -35, 2);
        c.hover->rotation("Head", 0, {10, 0, 0});
        c.hover->rotation("Head", 1.0f, {25, 0, 0});
        c.hover->rotation("Head", 2.0f, {10, 0, 0});
        c.hover->event(0.1f, "startBreathFire");
        c.hover->event(0.95f, "makeDragonBreathSoundStop");
    }

    c.hit = makeClip("Hit", 0.6f, false);
    c.hit->rotation("Head", 0, {0, 0, 0});
    c.hit->rotation("Head", 0.2f, {-30, 20, 0});
    c.hit->rotation("Head", 0.6f, {0, 0, 0});
    wingKeys(*c.hit, 0.6f, 60, 10, 1);
    c.hit->event(0.95f, "flyHit");

    c.fireAtPlayer = makeClip("FireAtPlayer", 1.5f, true);
    wingKeys(*c.fireAtPlayer, 1.5f, 40, -35, 2);
    c.fireAtPlayer->rotation("Head", 0, {10, 0, 0});
    c.fireAtPlayer->rotation("Head", 1.5f, {10, 0, 0});
    c.fireAtPlayer->event(0.05f, "shouting");
    return c;
}

// The "State" codes the dragons set, each reached from any state.
void addStates(ef::Animator& animator, const Clips& c) {
    const std::pair<int, ClipPtr> states[] = {{0, c.fly}, {1, c.land}, {5, c.death}, {7, c.hover}, {8, c.hit}, {9, c.fireAtPlayer}};
    for (const auto& [code, clip] : states) animator.addState("State" + std::to_string(code), clip);
    for (const auto& [code, clip] : states)
        animator.addTransition("Any", "State" + std::to_string(code), ef::AnimatorCondition::equals("State", code), 0.15f);
}

void addBreathSound(ef::SceneObject& root) {
    auto& source = root.addComponent<ef::AudioSource>();
    source.loop = false;
    source.playOnAwake = false;
    source.spatialBlend = 1;
}

}  // namespace

DragonTemplates buildDragonTemplates(ef::Scene& scene) {
    DragonTemplates t;
    t.skins = {ef::Material::make("DragonSkinGreen", {0.30f, 0.55f, 0.25f, 1}),
               ef::Material::make("DragonSkinBlue", {0.25f, 0.40f, 0.70f, 1}),
               ef::Material::make("DragonSkinPurple", {0.50f, 0.30f, 0.62f, 1}),
               ef::Material::make("DragonSkinBronze", {0.70f, 0.50f, 0.25f, 1})};

    // The flying dragon.
    ef::SceneObject& flying = scene.createTemplate("SmallDragon");
    flying.tag = "Dragon";
    flying.transform().setEulerAngles({0, 180, 0});
    const Parts fp = buildBody(scene, flying, {1.0f, {0.85f, 0.80f, 0.55f, 1}, {0.45f, 0.30f, 0.25f, 1}, {0.35f, 0.45f, 0.30f, 1}},
                               t.skins[0]);
    addStates(flying.addComponent<ef::Animator>(), flyingClips(false));
    addBreathSound(flying);
    auto& mover = flying.addComponent<DragonMoving>();
    mover.movingSpeed = 16;
    mover.breathFire = fp.breath;
    mover.fireObject = fp.fire;
    mover.dragonBreathSound = GameSounds::get(GameSounds::kBreath);
    mover.fallSpeed = {1.5f, 0, 2.5f};
    t.flying = &flying;

    // The attack dragon: bigger, darker, faster; sent by the waves and the attack movie.
    ef::SceneObject& attack = scene.createTemplate("AttackDragon");
    attack.tag = "Attack";
    attack.transform().setEulerAngles({0, 90, 0});
    auto attackSkin = ef::Material::make("DragonSkinCrimson", {0.55f, 0.12f, 0.10f, 1});
    const Parts ap = buildBody(scene, attack, {1.5f, {0.30f, 0.10f, 0.08f, 1}, {0.20f, 0.05f, 0.05f, 1}, {0.35f, 0.08f, 0.06f, 1}},
                               attackSkin);
    addStates(attack.addComponent<ef::Animator>(), flyingClips(true));
    addBreathSound(attack);
    auto& attacker = attack.addComponent<AttackDragon>();
    attacker.movingSpeed = 20;
    attacker.breathFire = ap.breath;
    attacker.fireObject = ap.fire;
    attacker.dragonBreathSound = GameSounds::get(GameSounds::kBreath);
    // One hit brings an attack dragon down, so a wave can be fought off.
    attacker.dragonLife = 25;
    auto& landing = attack.addComponent<AttackDragonLanding>();
    landing.movingSpeed = 20;
    landing.dragonBreathSound = attacker.dragonBreathSound;
    landing.setEnabled(false);
    t.attack = &attack;
    return t;
}

}  // namespace dragon_content
