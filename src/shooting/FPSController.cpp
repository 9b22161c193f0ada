#include "shooting/FPSController.hpp"
void FPSController::start() {}
void FPSController::update() {}
void FPSController::fixedUpdate() {}
void FPSController::HideGun(bool) {}
void FPSController::Boost(float) {}
void FPSController::Jump(bool) {}
float FPSController::ClampAngle(float a, float, float) { return a; }
