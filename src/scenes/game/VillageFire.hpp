#pragma once
#include "platform/scene/Component.hpp"

namespace ef {
class Light;
class ParticleEmitter;
}  // namespace ef

// A burning house's light and smoke column follow its flames: while the flames burn, a
// flickering orange light glows on the walls around and the column rises and drifts with
// the wind; when they go out, both fade.
class VillageFire : public ef::ComponentOf<VillageFire> {
  public:
    ef::ParticleEmitter* flames = nullptr;
    ef::ParticleEmitter* column = nullptr;
    ef::Light* glow = nullptr;
    float brightness = 2.6f;

    void update() override;

  private:
    float level_ = 0;  // 0 out, 1 burning
    float clock_ = 0;
};

namespace ef {
class SceneObject;
}
namespace village_fire {
// Flames on the roof, glow and a smoke column, on `fire` (at the roof's ridge); the flames'
// emitter is the object's own, which the path end switches.
void build(ef::SceneObject& fire, float houseWidth);
}  // namespace village_fire
