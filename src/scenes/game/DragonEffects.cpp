#include "scenes/game/DragonEffects.hpp"

#include "platform/render/Light.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"

namespace dragon_content {

ef::ParticleEmitter& addHouseFlames(ef::SceneObject& o, float scale) {
    auto& e = o.addComponent<ef::ParticleEmitter>();
    o.transform().localRotation = ef::Math::euler(-90, 0, 0);  // flames rise
    // Seen from the player's post, 250-450 units off: a few pixels per unit, so the flames are
    // big, bright and tall enough to read as a fire on the roof line.
    e.rate = 70;
    e.startLifetime = 1.5f;
    e.startSpeed = 9 * scale;
    e.startSize = 9 * scale;
    e.endSizeScale = 0.45f;
    e.startColor = {1.0f, 0.9f, 0.35f, 1};
    e.endColor = {1.0f, 0.25f, 0.05f, 0.1f};
    e.shape = {ef::ParticleShape::Type::Cone, 20, 5 * scale};
    e.simulationSpace = ef::ParticleSimulationSpace::World;
    e.maxParticles = 220;
    return e;
}

ef::ParticleEmitter& addSmoke(ef::SceneObject& o) {
    auto& e = o.addComponent<ef::ParticleEmitter>();
    // Dark against the pale horizon sky, and a tall column, so it marks the house from afar.
    e.rate = 18;
    e.startLifetime = 5;
    e.startSpeed = 5;
    e.startSize = 12;
    e.endSizeScale = 3;
    e.startColor = {0.12f, 0.11f, 0.10f, 0.9f};
    e.endColor = {0.35f, 0.34f, 0.33f, 0};
    e.gravity = {0, 1.5f, 0};
    e.shape = {ef::ParticleShape::Type::Sphere, 25, 4};
    e.simulationSpace = ef::ParticleSimulationSpace::World;
    e.maxParticles = 120;
    return e;
}

ef::ParticleEmitter& addBreathFlames(ef::SceneObject& o, float length, ef::ParticleSimulationSpace space) {
    auto& e = o.addComponent<ef::ParticleEmitter>();
    // A widening cone of light: white-hot at the snout, orange, then deep red as it thins out.
    e.additive = true;
    // Overlapping spots add up: each one is faint, so the core saturates to yellow and the
    // thinner edges stay orange.
    e.rate = 90;
    e.startSpeed = 25;
    e.startLifetime = length / e.startSpeed;
    e.startSize = 1.3f;
    e.endSizeScale = 4.5f;
    e.startColor = {1.0f, 0.72f, 0.28f, 0.6f};
    e.endColor = {0.95f, 0.3f, 0.03f, 0};
    e.shape = {ef::ParticleShape::Type::Cone, 12, 0.4f};
    e.simulationSpace = space;
    e.maxParticles = 200;
    return e;
}

void addBreathGlow(ef::SceneObject& fire, float length) {
    ef::SceneObject& glow = fire.scene().createObject("BreathGlow", &fire);
    glow.transform().localPosition = {0, 0, length * 0.75f};
    auto& light = glow.addComponent<ef::Light>();
    light.type = ef::LightType::Point;
    light.color = {1.0f, 0.55f, 0.2f, 1};
    light.intensity = 1.5f;
    light.range = length * 1.2f;
}

ef::ParticleEmitter& addDeathSmoke(ef::SceneObject& o) {
    auto& e = o.addComponent<ef::ParticleEmitter>();
    e.playOnAwake = false;
    e.rate = 28;
    e.startLifetime = 2.4f;
    e.startSpeed = 1.5f;
    e.startSize = 2.6f;
    e.endSizeScale = 3.2f;
    e.startColor = {0.16f, 0.15f, 0.14f, 0.8f};
    e.endColor = {0.42f, 0.41f, 0.40f, 0};
    e.gravity = {0, 2.5f, 0};
    e.shape = {ef::ParticleShape::Type::Sphere, 25, 1.4f};
    e.simulationSpace = ef::ParticleSimulationSpace::World;  // left behind in the air as it falls
    e.maxParticles = 80;
    return e;
}

ef::ParticleEmitter& addPlayerFlames(ef::SceneObject& o) {
    auto& e = o.addComponent<ef::ParticleEmitter>();
    o.transform().localRotation = ef::Math::euler(-90, 0, 0);
    e.playOnAwake = false;  // lit by an attack dragon's fire
    e.rate = 60;
    e.startLifetime = 0.8f;
    e.startSpeed = 1.5f;
    e.startSize = 0.6f;
    e.endSizeScale = 0.2f;
    e.startColor = {1.0f, 0.6f, 0.18f, 0.6f};
    e.endColor = {0.9f, 0.1f, 0.0f, 0};
    e.additive = true;
    e.shape = {ef::ParticleShape::Type::Cone, 35, 1.2f};
    e.simulationSpace = ef::ParticleSimulationSpace::Local;
    e.maxParticles = 120;
    return e;
}

}  // namespace dragon_content
