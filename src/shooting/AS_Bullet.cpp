#include "shooting/AS_Bullet.hpp"
int AS_Bullet::ignoreWalkThru = AS_Bullet::kIgnoreWalkThru;
void AS_Bullet::awake() {}
void AS_Bullet::start() {}
void AS_Bullet::fixedUpdate() {}
void AS_Bullet::update() {}
bool AS_Bullet::RayShoot(bool) { return false; }
void AS_Bullet::FirstDetectTarget() {}
void AS_Bullet::RunningDetectTarget() {}
void AS_Bullet::PredictionTrajectory() {}
bool AS_Bullet::RayPrediction(ef::Vector3, ef::Vector3) { return false; }
bool AS_Bullet::tagCheck(const std::string&) const { return true; }
bool AS_Bullet::tagDestroyerCheck(const std::string&) const { return false; }
bool AS_Bullet::hitedCheck(ef::Collider*) { return true; }
void AS_Bullet::manageSound(int) {}
