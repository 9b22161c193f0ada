#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonStates.hpp"
#include "dragons/DragonSway.hpp"
#include "match/MatchSwitchedSound.hpp"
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
#include "scenes/game/DragonLooks.hpp"
#include "scenes/game/GroundShadow.hpp"
#include "scenes/meshes/DragonMeshes.hpp"
#include "scenes/meshes/DragonSkins.hpp"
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
    ef::ParticleEmitter* smoke = nullptr;
};

// Past it (as the lens shows it) a dragon is under 80 pixels long at 720 rows and its round parts take
// their far meshes.
constexpr float kDragonDetailDistance = 150;

ef::SceneObject& part(ef::Scene& scene, ef::SceneObject& parent, const char* name, ef::Vector3 at,
                      std::shared_ptr<const ef::Mesh> mesh, std::shared_ptr<ef::Material> material,
                      std::shared_ptr<const ef::Mesh> farMesh = nullptr) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.transform().localPosition = at;
    auto& r = o.addComponent<ef::MeshRenderer>(std::move(mesh), std::move(material));
    if (farMesh) {
        r.farMesh = std::move(farMesh);
        r.farDistance = kDragonDetailDistance;
    }
    return o;
}

// Children, in this order (the spawner skins child 1): Legs, Body, Head, WingL, WingR, Tail,
// then the death smoke. The wings and the tail carry their outer halves, which the clips bend
// after them. The colliders match the body's shape, with the body's reaching up the neck into
// the head's, so a shot through the neck strikes both.
Parts buildBody(ef::Scene& scene, ef::SceneObject& root, const std::shared_ptr<ef::Material>& skin,
                const std::shared_ptr<ef::Material>& wings) {
    const DragonMeshes::Layout layout = DragonMeshes::layout();

    ef::SceneObject& legs = scene.createObject("Legs", &root);
    legs.layer = ef::kIgnoreRaycastLayer;  // bullets and camera rays look through the legs
    legs.transform().localPosition = {0, -2.2f, 0.4f};
    legs.addComponent<ef::BoxCollider>().size = {2.6f, 0.8f, 4.2f};

    ef::SceneObject& body =
        part(scene, root, "Body", {0, 0, 0}, DragonMeshes::body(), skin, DragonMeshes::body(true));
    auto& bodyShape = body.addComponent<ef::CapsuleCollider>();
    bodyShape.center = {0, 0.4f, 0.8f};
    bodyShape.radius = 1.5f;
    bodyShape.height = 9.0f;
    bodyShape.direction = 2;
    body.addComponent<Hit_Body>().Sounds = {GameSounds::get(GameSounds::kHit)};

    ef::SceneObject& head =
        part(scene, root, "Head", layout.head, DragonMeshes::head(), skin, DragonMeshes::head(true));
    auto& headShape = head.addComponent<ef::SphereCollider>();
    headShape.center = {0, 0.3f, 0.9f};
    headShape.radius = 1.5f;
    head.addComponent<Hit_Head>().Sounds = {GameSounds::get(GameSounds::kHit)};

    ef::SceneObject& wingL = part(scene, root, "WingL", layout.wingLeft, DragonMeshes::wing(true), wings);
    part(scene, wingL, "WingTipL", layout.wingTipLeft, DragonMeshes::wingTip(true), wings);
    ef::SceneObject& wingR = part(scene, root, "WingR", layout.wingRight, DragonMeshes::wing(false), wings);
    part(scene, wingR, "WingTipR", layout.wingTipRight, DragonMeshes::wingTip(false), wings);
    ef::SceneObject& tail =
        part(scene, root, "Tail", layout.tail, DragonMeshes::tail(), skin, DragonMeshes::tail(true));
    part(scene, tail, "TailTip", layout.tailTip, DragonMeshes::tailTip(), skin);

    ef::SceneObject& fire = scene.createObject("BreathFire", &head);
    fire.transform().localPosition = {0, 0.1f, 3.0f};
    fire.transform().localRotation = ef::Math::euler(20, 0, 0);
    Parts out;
    out.fire = &fire;
    out.breath = &addBreathFlames(fire, 18);
    addBreathGlow(fire, 18);
    fire.setActive(false);

    ef::SceneObject& smoke = scene.createObject("DeathSmoke", &root);
    smoke.transform().localPosition = {0, 0.8f, 0.5f};
    out.smoke = &addDeathSmoke(smoke);
    smoke.setActive(false);
    return out;
}

// --- animation clips ---

// Where every moving part is at one moment of a clip: wing angles (up is positive), head and
// tail turns in degrees.
struct Pose {
    float wing = 0, wingTip = 0;
    ef::Vector3 head{0}, tail{0}, tailTip{0};
};

// Keys every part at `steps` even moments of the clip, so no part is left to an earlier clip.
template <class Fn>
void poses(ef::AnimationClip& clip, int steps, Fn poseAt) {
    for (int i = 0; i <= steps; ++i) {
        const float t = clip.length * static_cast<float>(i) / static_cast<float>(steps);
        const Pose p = poseAt(t);
        clip.rotation("WingL", t, {0, 0, p.wing});
        clip.rotation("WingR", t, {0, 0, -p.wing});
        clip.rotation("WingL/WingTipL", t, {0, 0, p.wingTip});
        clip.rotation("WingR/WingTipR", t, {0, 0, -p.wingTip});
        clip.rotation("Head", t, p.head);
        clip.rotation("Tail", t, p.tail);
        clip.rotation("Tail/TailTip", t, p.tailTip);
    }
}

// A value through (time, value) pairs, straight between them.
float through(std::initializer_list<std::pair<float, float>> keys, float t) {
    auto prev = *keys.begin();
    for (const auto& k : keys) {
        if (t <= k.first) {
            if (k.first <= prev.first) return k.second;
            const float f = (t - prev.first) / (k.first - prev.first);
            return prev.second + (k.second - prev.second) * f;
        }
        prev = k;
    }
    return prev.second;
}

// A beat of the wings: the tips lag, bending up on the downstroke and down on the upstroke;
// the tail swings after the body, its tip later still.
Pose flapping(float phase, float mid, float amplitude) {
    Pose p;
    p.wing = mid + amplitude * std::cos(phase);
    p.wingTip = 0.45f * amplitude * std::sin(phase) + 4;
    p.head = {3 * std::sin(phase), 0, 0};
    p.tail = {3 * std::cos(phase - 0.6f), 5 * std::sin(phase), 0};
    p.tailTip = {5 * std::cos(phase - 1.3f), 9 * std::sin(phase - 1.2f), 0};
    return p;
}

// One beat, then the wings held spread in a glide until they rise for the next: a dragon
// hanging in the air over its target.
Pose beatAndGlide(float t, float length) {
    const float k = t / length;  // the pose runs on the clip's share of time
    Pose p;
    p.wing = through(
        {{0, 40}, {0.11f, 5}, {0.22f, -35}, {0.35f, -5}, {0.47f, 12}, {0.65f, 9}, {0.85f, 12}, {1, 40}}, k);
    p.wingTip = through(
        {{0, -10}, {0.11f, 15}, {0.22f, 10}, {0.35f, -15}, {0.47f, 0}, {0.65f, 3}, {0.85f, 0}, {1, -10}}, k);
    const float sway = std::sin(k * 2 * ef::Math::kPi);
    p.tail = {2, 7 * sway, 0};
    p.tailTip = {4, 11 * std::sin(k * 2 * ef::Math::kPi - 1.0f), 0};
    return p;
}

ClipPtr makeClip(std::string name, float length, bool loop) {
    auto clip = std::make_shared<ef::AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    return clip;
}

// Built here, handed to the animator as the dragons' named states.
struct Clips {
    ClipPtr fly, land, death, hover, hit, fireAtPlayer;
};

DragonStates flyingClips(bool attacker) {
    constexpr float kTwoPi = 2 * ef::Math::kPi;
    Clips c;
    c.fly = makeClip("Fly", 1.0f, true);
    poses(*c.fly, 16, [](float t) { return flapping(t * kTwoPi, 2.5f, 32.5f); });

    // Struck: the wings fold up and crumple, the head and tail go limp.
    c.death = makeClip("Death", 1.2f, false);
    poses(*c.death, 12, [](float t) {
        const float k = t / 1.2f;
        Pose p;
        p.wing = 20 + 60 * k + 12 * std::sin(k * 3 * kTwoPi) * (1 - k);
        p.wingTip = -55 * k;
        p.head = {35 * k, 10 * std::sin(k * kTwoPi), 0};
        p.tail = {-18 * k, 12 * std::sin(k * 1.5f * kTwoPi) * (1 - k), 0};
        p.tailTip = {-25 * k, 0, 0};
        return p;
    });
    c.death->event(0.5f, "setDragonDeath");

    if (attacker) {
        // Roar, then fire at the player once; the clip holds its last, gliding pose while the
        // fire burns.
        c.hover = makeClip("AttackHover", 1.6f, false);
        poses(*c.hover, 16, [](float t) {
            Pose p = beatAndGlide(std::min(t * 1.25f, 1.6f), 1.6f);
            if (t > 1.28f) p.wing = 12, p.wingTip = 0;
            p.head = {through({{0, 0}, {0.5f, -25}, {1.0f, 10}, {1.6f, 10}}, t), 0, 0};
            return p;
        });
        c.hover->event(0.1f, "shouting");
        c.hover->event(0.6f, "startBreathFire");
    } else {
        // Hovering over a house, breathing fire on it with every beat of the loop.
        c.hover = makeClip("Hover", 2.0f, true);
        poses(*c.hover, 20, [](float t) {
            Pose p = beatAndGlide(t, 2.0f);
            p.head = {17.5f - 7.5f * std::cos(t / 2.0f * kTwoPi), 0, 0};
            return p;
        });
        c.hover->event(0.1f, "startBreathFire");
        c.hover->event(0.95f, "makeDragonBreathSoundStop");
    }

    // A flinch: the head thrown aside, the wings jerk up, the tail whips.
    c.hit = makeClip("Hit", 0.6f, false);
    poses(*c.hit, 12, [](float t) {
        Pose p = flapping(t / 0.6f * kTwoPi, 35, 25);
        const float jerk = through({{0, 0}, {0.2f, 1}, {0.6f, 0}}, t);
        p.head = {-30 * jerk, 20 * jerk, 0};
        p.tail = {0, 25 * jerk, 0};
        p.tailTip = {0, -20 * jerk, 0};
        return p;
    });
    c.hit->event(0.95f, "flyHit");

    // Only the attacker lands (in the attack movie) and fires at the player.
    if (attacker) {
        // Two beats down to the ground, then the wings raised to brake and folding in.
        c.land = makeClip("Land", 2.0f, false);
        poses(*c.land, 20, [](float t) {
            Pose p = flapping(t / 0.6f * kTwoPi, 12.5f, 32.5f);
            if (t > 1.2f) {
                const float k = (t - 1.2f) / 0.8f;
                p.wing = 45 + 25 * k;
                p.wingTip = -35 * k;
                p.tail = {12 * k, 0, 0};
                p.tailTip = {10 * k, 0, 0};
            }
            p.head = {-10 * std::min(1.0f, t / 2), 0, 0};
            return p;
        });
        c.land->event(0.6f, "AttackComplete");

        c.fireAtPlayer = makeClip("FireAtPlayer", 1.5f, true);
        poses(*c.fireAtPlayer, 15, [](float t) {
            Pose p = beatAndGlide(t, 1.5f);
            p.head = {10, 0, 0};
            return p;
        });
        c.fireAtPlayer->event(0.05f, "shouting");
    }
    return {.fly = c.fly,
            .land = c.land,
            .death = c.death,
            .hover = c.hover,
            .hit = c.hit,
            .fireAtPlayer = c.fireAtPlayer};
}

void addBreathSound(ef::Scene& scene, ef::SceneObject& root) {
    auto& source = root.addComponent<ef::AudioSource>();
    source.loop = false;
    source.playOnAwake = false;
    source.spatialBlend = 1;
    // The wings beat all through the flight, heard as the dragon comes near.
    auto& wings = scene.createObject("WingBeats", &root).addComponent<ef::AudioSource>();
    wings.clip = GameSounds::get(GameSounds::kWingBeat);
    wings.loop = true;
    wings.playOnAwake = true;
    wings.spatialBlend = 1;
    wings.volume = 0.8f;
    wings.object().addComponent<MatchSwitchedSound>();
}

}  // namespace

DragonTemplates buildDragonTemplates(ef::Scene& scene) {
    DragonTemplates t;
    std::vector<std::shared_ptr<ef::Material>> membranes;
    for (int i = 0; i < DragonSkins::kCount; ++i) {
        t.skins.push_back(DragonSkins::skin(i));
        membranes.push_back(DragonSkins::membrane(i));
    }

    // The flying dragon.
    ef::SceneObject& flying = scene.createTemplate("SmallDragon");
    flying.tag = "Dragon";
    flying.transform().setEulerAngles({0, 180, 0});
    const Parts fp = buildBody(scene, flying, t.skins[0], membranes[0]);
    flyingClips(false).addTo(flying.addComponent<ef::Animator>());
    flying.addComponent<DragonSway>();
    addBreathSound(scene, flying);
    auto& mover = flying.addComponent<DragonMoving>();
    mover.movingSpeed = 16;
    mover.breathFire = fp.breath;
    mover.fireObject = fp.fire;
    mover.dragonBreathSound = GameSounds::get(GameSounds::kBreath);
    mover.fallSpeed = {1.5f, 0, 2.5f};
    auto& looks = flying.addComponent<DragonLooks>();
    looks.skins = t.skins;
    looks.membranes = membranes;
    looks.deathSmoke = fp.smoke;
    GroundShadow::addTo(scene, flying, 6);
    t.flying = &flying;

    // The attack dragon: bigger, darker, faster; sent by the waves and the attack movie.
    ef::SceneObject& attack = scene.createTemplate("AttackDragon");
    attack.tag = "Attack";
    attack.transform().setEulerAngles({0, 90, 0});
    attack.transform().localScale = ef::Vector3(1.4f);
    const Parts ap = buildBody(scene, attack, DragonSkins::attackSkin(), DragonSkins::attackMembrane());
    flyingClips(true).addTo(attack.addComponent<ef::Animator>());
    attack.addComponent<DragonSway>();
    addBreathSound(scene, attack);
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
    auto& attackLooks = attack.addComponent<DragonLooks>();
    attackLooks.skins = {DragonSkins::attackSkin()};
    attackLooks.membranes = {DragonSkins::attackMembrane()};
    attackLooks.deathSmoke = ap.smoke;
    GroundShadow::addTo(scene, attack, 6);
    t.attack = &attack;
    return t;
}

}  // namespace dragon_content
