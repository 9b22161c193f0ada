#include <memory>
#include <string>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonStates.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/meshes/MeshLibrary.hpp"
#include "scenes/sounds/GameSounds.hpp"
#include "shooting/Hit_Body.hpp"
#include "shooting/Hit_Head.hpp"

namespace dragon_content {

namespace {

using ClipPtr = std::shared_ptr<ef::AnimationClip>;

struct Parts {
    ef::SceneObject* fire = nullptr;
    ef::ParticleEmitter* breath = nullptr;
};

// Children, in this order (the spawner skins child 1): Legs, Body, Head, WingL, WingR, Tail.
// The models come from the mesh library; the colliders are sized to them, with the body's
// reaching up the neck into the head's, so a shot through the neck strikes both.
Parts buildBody(ef::Scene& scene, ef::SceneObject& root, std::shared_ptr<ef::Material> skin,
                const std::shared_ptr<ef::Material>& parts) {
    const MeshLibrary::DragonLayout layout = MeshLibrary::dragonLayout();

    ef::SceneObject& legs = scene.createObject("Legs", &root);
    legs.layer = ef::kIgnoreRaycastLayer;  // bullets and camera rays look through the legs
    legs.transform().localPosition = {0, -2.2f, 0.4f};
    legs.addComponent<ef::BoxCollider>().size = {2.6f, 0.8f, 4.2f};

    ef::SceneObject& body = scene.createObject("Body", &root);
    body.addComponent<ef::MeshRenderer>(MeshLibrary::dragonBody(), std::move(skin));
    auto& bodyShape = body.addComponent<ef::CapsuleCollider>();
    bodyShape.center = {0, 0.4f, 0.8f};
    bodyShape.radius = 1.5f;
    bodyShape.height = 9.0f;
    bodyShape.direction = 2;
    body.addComponent<Hit_Body>().Sounds = {GameSounds::get(GameSounds::kHit)};

    ef::SceneObject& head = scene.createObject("Head", &root);
    head.transform().localPosition = layout.head;
    head.addComponent<ef::MeshRenderer>(MeshLibrary::dragonHead(), parts);
    auto& headShape = head.addComponent<ef::SphereCollider>();
    headShape.center = {0, 0.3f, 0.9f};
    headShape.radius = 1.5f;
    head.addComponent<Hit_Head>().Sounds = {GameSounds::get(GameSounds::kHit)};

    ef::SceneObject& wingL = scene.createObject("WingL", &root);
    wingL.transform().localPosition = layout.wingLeft;
    wingL.addComponent<ef::MeshRenderer>(MeshLibrary::dragonWing(true), parts);
    ef::SceneObject& wingR = scene.createObject("WingR", &root);
    wingR.transform().localPosition = layout.wingRight;
    wingR.addComponent<ef::MeshRenderer>(MeshLibrary::dragonWing(false), parts);
    ef::SceneObject& tail = scene.createObject("Tail", &root);
    tail.transform().localPosition = layout.tail;
    tail.addComponent<ef::MeshRenderer>(MeshLibrary::dragonTail(), parts);

    ef::SceneObject& fire = scene.createObject("BreathFire", &head);
    fire.transform().localPosition = {0, 0.1f, 3.0f};
    fire.transform().localRotation = ef::Math::euler(20, 0, 0);
    Parts out;
    out.fire = &fire;
    out.breath = &addBreathFlames(fire, 18);
    fire.setActive(false);
    return out;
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

DragonStates flyingClips(bool attacker) {
    ClipPtr fly = makeClip("Fly", 1.0f, true);
    wingKeys(*fly, 1.0f, 35, -30, 1);

    ClipPtr death = makeClip("Death", 1.2f, false);
    death->rotation("WingL", 0, {0, 0, 20});
    death->rotation("WingL", 1.2f, {0, 0, 80});
    death->rotation("WingR", 0, {0, 0, -20});
    death->rotation("WingR", 1.2f, {0, 0, -80});
    death->rotation("Head", 0, {0, 0, 0});
    death->rotation("Head", 1.2f, {35, 0, 0});
    death->event(0.5f, "setDragonDeath");

    ClipPtr hover;
    if (attacker) {
        // Roar, then fire at the player once; the clip holds its last pose while the fire burns.
        hover = makeClip("AttackHover", 1.6f, false);
        wingKeys(*hover, 1.6f, 40, -35, 2);
        hover->rotation("Head", 0, {0, 0, 0});
        hover->rotation("Head", 0.5f, {-25, 0, 0});
        hover->rotation("Head", 1.0f, {10, 0, 0});
        hover->event(0.1f, "shouting");
        hover->event(0.6f, "startBreathFire");
    } else {
        // Hovering over a house, breathing fire on it with every beat of the loop.
        hover = makeClip("Hover", 2.0f, true);
        wingKeys(*hover, 2.0f, 40, -35, 2);
        hover->rotation("Head", 0, {10, 0, 0});
        hover->rotation("Head", 1.0f, {25, 0, 0});
        hover->rotation("Head", 2.0f, {10, 0, 0});
        hover->event(0.1f, "startBreathFire");
        hover->event(0.95f, "makeDragonBreathSoundStop");
    }

    ClipPtr hit = makeClip("Hit", 0.6f, false);
    hit->rotation("Head", 0, {0, 0, 0});
    hit->rotation("Head", 0.2f, {-30, 20, 0});
    hit->rotation("Head", 0.6f, {0, 0, 0});
    wingKeys(*hit, 0.6f, 60, 10, 1);
    hit->event(0.95f, "flyHit");

    // Only the attacker lands (in the attack movie) and fires at the player.
    ClipPtr land, fireAtPlayer;
    if (attacker) {
        land = makeClip("Land", 2.0f, false);
        wingKeys(*land, 1.2f, 45, -20, 2);
        land->rotation("WingL", 2.0f, {0, 0, 70});
        land->rotation("WingR", 2.0f, {0, 0, -70});
        land->event(0.6f, "AttackComplete");

        fireAtPlayer = makeClip("FireAtPlayer", 1.5f, true);
        wingKeys(*fireAtPlayer, 1.5f, 40, -35, 2);
        fireAtPlayer->rotation("Head", 0, {10, 0, 0});
        fireAtPlayer->rotation("Head", 1.5f, {10, 0, 0});
        fireAtPlayer->event(0.05f, "shouting");
    }
    return {
        .fly = fly, .land = land, .death = death, .hover = hover, .hit = hit, .fireAtPlayer = fireAtPlayer};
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
    // The library's two skins and two more tints of the first.
    auto tinted = [](const char* name, ef::Color c) {
        auto m = std::make_shared<ef::Material>(*MeshLibrary::dragonSkin(0));
        m->name = name;
        m->color = c;
        return m;
    };
    t.skins = {MeshLibrary::dragonSkin(0), MeshLibrary::dragonSkin(1),
               tinted("dragon skin blue", {0.35f, 0.50f, 0.85f, 1}),
               tinted("dragon skin bronze", {0.80f, 0.60f, 0.30f, 1})};
    auto parts = ef::Material::make("dragon horn and wing", {0.72f, 0.66f, 0.58f, 1});
    parts->doubleSided = true;

    // The flying dragon.
    ef::SceneObject& flying = scene.createTemplate("SmallDragon");
    flying.tag = "Dragon";
    flying.transform().setEulerAngles({0, 180, 0});
    const Parts fp = buildBody(scene, flying, t.skins[0], parts);
    flyingClips(false).addTo(flying.addComponent<ef::Animator>());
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
    attack.transform().localScale = ef::Vector3(1.4f);
    auto darkParts = ef::Material::make("attack dragon horn and wing", {0.35f, 0.28f, 0.26f, 1});
    darkParts->doubleSided = true;
    const Parts ap = buildBody(scene, attack, MeshLibrary::attackDragonSkin(), darkParts);
    flyingClips(true).addTo(attack.addComponent<ef::Animator>());
    addBreathSound(attack);
    auto& attacker = attack.addComponent<AttackDragon>();
    attacker.movingSpeed = 20;
    attacker.breathFire = ap.breath;
    attacker.fireObject = ap.fire;
    attacker.dragonBreathSound = GameSounds::get(GameSounds::kBreath);
    // One hit brings an attack dragon down, so a wave can be fought off.
    attacker.dragonLife = 25;
    auto& landing = attack.addComponent<AttackDragonLanding>();
    landing.movingSpeed = 25;
    landing.dragonBreathSound = attacker.dragonBreathSound;
    landing.setEnabled(false);
    t.attack = &attack;
    return t;
}

}  // namespace dragon_content
