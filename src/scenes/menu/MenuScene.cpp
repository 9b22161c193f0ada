/*
 * Builds the front end before the services, which attach to its MenuPage.
 */
#include "scenes/menu/MenuScene.hpp"

void buildMenuScene(ef::Scene& scene) {
    buildMenuFrontEnd(scene);
    buildMenuServices(scene);
}
