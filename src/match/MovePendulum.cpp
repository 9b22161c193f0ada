/*
 * Swings the object by blending between two rotations that awake builds from its starting x and y
 * angles.
 */
#include "match/MovePendulum.hpp"

#include <cmath>

#include "match/Blend.hpp"
#include "platform/scene/Transform.hpp"
#include "platform/time/Time.hpp"

void MovePendulum::awake() {
    const ef::Vector3 e = transform().eulerAngles();
    qStart = ef::Math::euler(e.x, e.y, angle);
    qEnd = ef::Math::euler(e.x, e.y, -angle);
}

void MovePendulum::update() {
    startTime += ef::Time::deltaTime();
    // The quarter-turn phase starts the sine near 1, so t begins near 1, the qEnd side, and stays
    // within 0 to 1.
    const float t = (std::sin(startTime * speed + 1.5707964f) + 1.0f) * 0.5f;
    transform().setRotation(Blend::nlerp(qStart, qEnd, t));
}
