#pragma once
#include "platform/render/ParticleEmitter.hpp"

namespace ef {
class SceneObject;
}

namespace dragon_content {

// The fires of the dragons, shared by the village, the dragons and the story's stage. A house
// fire is sized by `scale` to how near it is seen (1: from the player's post); a breath throws
// its flames `length` units, left behind in the world or carried along with the head.
ef::ParticleEmitter& addHouseFlames(ef::SceneObject& o, float scale = 1);
ef::ParticleEmitter& addSmoke(ef::SceneObject& o);
ef::ParticleEmitter& addBreathFlames(ef::SceneObject& o, float length,
                                     ef::ParticleSimulationSpace space = ef::ParticleSimulationSpace::Local);
ef::ParticleEmitter& addPlayerFlames(ef::SceneObject& o);
// The warm light a dragon's breath throws on what it reaches, `length` ahead of the snout.
void addBreathGlow(ef::SceneObject& fire, float length);
// The smoke a struck dragon trails as it falls; started by its death clip.
ef::ParticleEmitter& addDeathSmoke(ef::SceneObject& o);

}  // namespace dragon_content
