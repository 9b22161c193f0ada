#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
struct Material;
class ParticleEmitter;
}  // namespace ef

// A dragon's looks beyond its body: the head and tail take the skin the spawner gave the body
// and the wings its matching membrane; smoke trails from the dragon once its death fall begins.
class DragonLooks : public ef::ComponentOf<DragonLooks> {
  public:
    std::vector<std::shared_ptr<ef::Material>> skins;      // the body's possible skins
    std::vector<std::shared_ptr<ef::Material>> membranes;  // the wings of each skin
    ef::Ref<ef::ParticleEmitter> deathSmoke;

    void awake() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;
};
