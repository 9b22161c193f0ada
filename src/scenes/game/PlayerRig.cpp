#include "scenes/game/GameScene.hpp"

void buildPlayerRig(ef::Scene& /*scene*/) {}
