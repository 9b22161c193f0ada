#include "shooting/AS_SoundOnHit.hpp"
void AS_SoundOnHit::start() {}
void AS_SoundOnHit::update() {}
