#include "shooting/DamageManager.hpp"
void DamageManager::ApplyDamage(int, ef::Vector3, float, int) {}
