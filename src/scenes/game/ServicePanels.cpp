#include "scenes/game/GameScene.hpp"

void buildGameServices(ef::Scene& /*scene*/) {}
