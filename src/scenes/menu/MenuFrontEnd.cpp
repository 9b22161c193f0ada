#include "scenes/menu/MenuScene.hpp"

void buildMenuFrontEnd(ef::Scene& /*scene*/) {}
