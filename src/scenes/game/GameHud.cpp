#include "scenes/game/GameScene.hpp"

void buildGameHud(ef::Scene& /*scene*/) {}
