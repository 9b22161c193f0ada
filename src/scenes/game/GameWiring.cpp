#include "scenes/game/GameScene.hpp"

void wireGameScene(ef::Scene& /*scene*/) {}
