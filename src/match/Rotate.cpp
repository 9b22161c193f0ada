/*
 * Turns the object by speed times the frame's duration, keeping the rate independent of frame
 * rate.
 */
#include "match/Rotate.hpp"

#include "platform/scene/Transform.hpp"
#include "platform/time/Time.hpp"

void Rotate::update() {
    transform().rotate(ef::Math::forward(), speed * ef::Time::deltaTime(), ef::Space::Self);
}
