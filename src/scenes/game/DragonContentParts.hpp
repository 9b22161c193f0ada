#pragma once
// The pieces of the village and the dragons, built in this order by buildVillageAndDragons.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Scene;
class SceneObject;
struct Material;
}  // namespace ef

namespace dragon_content {

using Path = std::vector<ef::Ref<ef::SceneObject>>;

// Houses of the village; five of them have a path end beside them where a dragon hovers.
struct Village {
    std::array<ef::SceneObject*, 5> pathEnds{};  // last way point of flight paths 1-5
    std::array<float, 5> approachYaw{};          // heading (degrees, 0 = +Z) a dragon arrives with
    std::vector<ef::SceneObject*> houses;
};
Village buildVillage(ef::Scene& scene);

struct FlightPaths {
    std::array<Path, 5> flight;  // seats 1-5
    std::array<Path, 3> attack;  // attack seats 1-3 (gAttackPath, gAttackPath1, gAttackPath2)
    Path landing;
    std::vector<ef::Vector3> birthPositions;
    ef::Vector3 attackMovieBirth{0};
    ef::Vector3 landingSpot{0};
};
FlightPaths buildFlightPaths(ef::Scene& scene, const Village& village);

struct DragonTemplates {
    ef::SceneObject* flying = nullptr;
    ef::SceneObject* attack = nullptr;
    std::vector<std::shared_ptr<ef::Material>> skins;
};
DragonTemplates buildDragonTemplates(ef::Scene& scene);

// Where the player stands and looks, for the content placed around the player.
inline constexpr float kPlayerEyeHeight = 2.0f;

}  // namespace dragon_content

namespace ef {
class ParticleEmitter;
}

namespace dragon_content {

// Particle looks shared by the village and the dragons.
ef::ParticleEmitter& addHouseFlames(ef::SceneObject& o);
ef::ParticleEmitter& addSmoke(ef::SceneObject& o);
ef::ParticleEmitter& addBreathFlames(ef::SceneObject& o, float length);
ef::ParticleEmitter& addPlayerFlames(ef::SceneObject& o);
// The warm light a dragon's breath throws on what it reaches, `length` ahead of the snout.
void addBreathGlow(ef::SceneObject& fire, float length);
// The smoke a struck dragon trails as it falls; started by its death clip.
ef::ParticleEmitter& addDeathSmoke(ef::SceneObject& o);

}  // namespace dragon_content

namespace dragon_content {
// Cross-part references of the dragons (run by wireGameScene): the rifle, the bullet-time
// camera and its preset, the match controller's attack camera, the flames on the player.
void wireDragons(ef::Scene& scene);
}  // namespace dragon_content
