#include "scenes/game/VillageFire.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/Light.hpp"
#include "platform/render/Palette.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

void VillageFire::update() {
    const float dt = ef::Time::deltaTime();
    clock_ += dt;
    const bool burning = flames && flames->emitting;
    level_ = std::clamp(level_ + (burning ? dt : -dt) * 0.8f, 0.0f, 1.0f);
    if (column) column->emitting = burning;
    if (!glow) return;
    const float flicker = 0.8f + 0.12f * std::sin(clock_ * 13.0f) + 0.08f * std::sin(clock_ * 29.0f + 1.3f);
    glow->intensity = brightness * level_ * flicker;
    glow->setEnabled(level_ > 0.01f);
}

namespace village_fire {

void build(ef::SceneObject& fire, float houseWidth) {
    namespace P = ef::Palette;
    ef::Scene& scene = fire.scene();
    auto& flames = fire.addComponent<ef::ParticleEmitter>();
    fire.transform().localRotation = ef::Math::euler(-90, 0, 0);  // flames rise
    flames.playOnAwake = false;  // a house burns only while a dragon sets it alight
    // Seen from the player's post, 250-450 units off: big, bright and tall enough to read as
    // a fire along the roof line, added onto what is behind them.
    flames.rate = 90;
    flames.startLifetime = 1.3f;
    flames.startSpeed = 8;
    flames.startSize = 7;
    flames.endSizeScale = 0.35f;
    flames.startColor = {1.0f, 0.66f, 0.26f, 0.55f};  // many overlap: kept from adding up to white
    flames.endColor = {P::kFlameEdge.r, P::kFlameEdge.g, P::kFlameEdge.b, 0};
    flames.shape = {ef::ParticleShape::Type::Cone, 25, houseWidth * 0.35f};
    flames.simulationSpace = ef::ParticleSimulationSpace::World;
    flames.maxParticles = 160;
    flames.additive = true;

    // The PathEnd's smoke (first child) stays as it is; the column is the fire's own.
    ef::SceneObject& columnObject = scene.createObject("SmokeColumn", &fire);
    columnObject.transform().localPosition = {0, 0, 4};  // above the flames (the object looks up)
    auto& column = columnObject.addComponent<ef::ParticleEmitter>();
    column.playOnAwake = false;
    column.rate = 7;
    column.startLifetime = 11;
    column.startSpeed = 4;
    column.startSize = 9;
    column.endSizeScale = 4.5f;
    column.startColor = {P::kSmoke.r * 0.6f, P::kSmoke.g * 0.6f, P::kSmoke.b * 0.6f, 0.85f};
    column.endColor = {P::kSmoke.r * 1.6f, P::kSmoke.g * 1.6f, P::kSmoke.b * 1.6f, 0};
    column.gravity = {1.1f, 1.2f, 0.5f};  // rises and drifts with the wind
    column.shape = {ef::ParticleShape::Type::Cone, 15, houseWidth * 0.2f};
    column.simulationSpace = ef::ParticleSimulationSpace::World;
    column.maxParticles = 90;

    ef::SceneObject& glowObject = scene.createObject("FireGlow", &fire);
    glowObject.transform().localPosition = {0, 0, 1};
    auto& glow = glowObject.addComponent<ef::Light>();
    glow.type = ef::LightType::Point;
    glow.color = P::kEmberGlow;
    glow.range = houseWidth * 2.6f + 14;
    glow.intensity = 0;
    glow.setEnabled(false);

    auto& v = fire.addComponent<VillageFire>();
    v.flames = &flames;
    v.column = &column;
    v.glow = &glow;
}

}  // namespace village_fire
