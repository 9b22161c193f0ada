#pragma once

namespace ef {
class Scene;
}
class SoundManager;

// The pieces of the match's scene content, built by buildGameHud in this order.
SoundManager& buildMatchSounds(ef::Scene& scene);  // sound manager and the match's audio sources
void buildMatchScenery(ef::Scene& scene);          // pendulum, spinner, walker
// Points the match controller and HUD at the rifle, cameras and knob the other parts built.
void wireMatchHud(ef::Scene& scene);
