#include "shooting/Hit_Head.hpp"
void Hit_Head::start() {}
void Hit_Head::OnHit(const ef::RaycastHit&, AS_Bullet&) {}
