#include "shooting/CharacterMotor.hpp"
void CharacterMotor::awake() {}
void CharacterMotor::update() {}
ef::Vector3 CharacterMotor::velocity() const { return ef::Vector3(0); }
float CharacterMotor::speed() const { return 0; }
