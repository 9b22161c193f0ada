#include "shooting/FPSInputControllerMobile.hpp"
FPSInputControllerMobile* FPSInputControllerMobile::instance = nullptr;
void FPSInputControllerMobile::awake() {}
void FPSInputControllerMobile::start() { instance = this; }
void FPSInputControllerMobile::update() {}
void FPSInputControllerMobile::onGUI() {}
void FPSInputControllerMobile::onDestroy() { if (instance == this) instance = nullptr; }
void FPSInputControllerMobile::fireButtonClicked() {}
void FPSInputControllerMobile::zoomButtonClicked() {}
void FPSInputControllerMobile::lenceZooming(int) {}
