#include "shooting/Hit_Normal.hpp"
void Hit_Normal::OnHit(const ef::RaycastHit&, AS_Bullet&) {}
