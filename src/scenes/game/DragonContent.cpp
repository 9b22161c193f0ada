#include "scenes/game/GameScene.hpp"

void buildVillageAndDragons(ef::Scene& /*scene*/) {}
