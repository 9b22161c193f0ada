#include "scenes/menu/MenuScene.hpp"

void buildMenuServices(ef::Scene& /*scene*/) {}
