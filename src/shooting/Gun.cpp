#include "shooting/Gun.hpp"
Gun* Gun::instance = nullptr;
void Gun::awake() { instance = this; }
void Gun::start() {}
void Gun::update() {}
void Gun::fixedUpdate() {}
void Gun::onGUI() {}
void Gun::onDestroy() { if (instance == this) instance = nullptr; }
void Gun::Shoot() {}
void Gun::SetActive(bool a) { Active = a; }
void Gun::ZoomDelta(int) {}
void Gun::ZoomToggle() {}
void Gun::Reload() {}
int Gun::zoomValue() { return 0; }
