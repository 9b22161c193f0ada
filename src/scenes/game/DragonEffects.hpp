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

}  // namespace dragon_content
