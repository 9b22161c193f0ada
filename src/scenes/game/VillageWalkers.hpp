#pragma once

namespace ef {
class Scene;
}

// Villagers walking the game scene's lanes back and forth for as long as the match lasts.
void buildVillageWalkers(ef::Scene& scene);
