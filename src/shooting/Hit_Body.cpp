#include "shooting/Hit_Body.hpp"
void Hit_Body::start() {}
void Hit_Body::OnHit(const ef::RaycastHit&, AS_Bullet&) {}
