/*
 * Builds, converts and compares rotations, and provides the scalar and vector easing helpers that
 * go with them. Public angles are in degrees and are converted to radians only around the
 * trigonometric calls. Inputs are normalized where a formula needs unit length, and cosines are
 * clamped before acos or asin, because rounding just past 1 would give NaN. The functions keep no
 * state; smoothDamp() leaves its velocity with the caller.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "platform/core/Math.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>

namespace ef::Math {

// The axis may have any length except zero, which has no direction to normalize.
Quaternion angleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion euler(float x, float y, float z) {
    // Z first, then X, then Y: q = qy * qx * qz, multiplied out. Animation calls this for every
    // rotating bone every frame.
    const float hx = x * kDeg2Rad * 0.5f, hy = y * kDeg2Rad * 0.5f, hz = z * kDeg2Rad * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    return Quaternion(cy * cx * cz + sy * sx * sz, cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                      cy * cx * sz - sy * sx * cz);
}

// Brings an angle into [0, 360): -30 becomes 330. The last test is needed because a tiny negative
// value plus 360 rounds to exactly 360 in float.
static float wrap360(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vector3 eulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; column j is the image of basis j. Row 1 of column 2 is -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Away from the poles cos(x) is positive, so it cancels out of both atan2 ratios and leaves
    // pure yaw and roll.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // At a pitch of 90 degrees up or down, yaw and roll turn about the same axis and only
        // their combination is known, so yaw carries it all.
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quaternion lookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return identity();
    const Vector3 f = glm::normalize(forwardIn);
    // Up cross forward gives right in this axis convention: (0,1,0) x (0,0,1) = (1,0,0). A
    // near-zero result means the two are parallel.
    Vector3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along up: keep the world's right axis, made perpendicular to forward.
        r = right() - f * glm::dot(right(), f);
    }
    r = glm::normalize(r);
    // Recomputed from forward and right, so the three axes are perpendicular even when the given
    // up was tilted.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

Quaternion fromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = normalizeSafe(from), t = normalizeSafe(to);
    // normalizeSafe() returns exact zero for a vector too short to have a direction, which makes
    // the comparison with 0 valid.
    if (glm::dot(f, f) == 0 || glm::dot(t, t) == 0) return identity();
    return glm::rotation(f, t);
}

float angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the result lies
    // between 0 and 180 degrees.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

float angle(const Vector3& a, const Vector3& b) {
    const float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself avoids overshoot and lets callers test for arrival with ==.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Wraps t into the range from 0 to length, also for negative t: repeat(-30, 360) gives 330, where
// fmod would give -30.
float repeat(float t, float length) {
    if (length <= 0) return 0;
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Goes up to length and back down over a period of twice the length: with length 3, t = 4 gives 2.
float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// The result lies in (-180, 180]. From 350 to 10 it is 20; from 10 to 350 the wrapped 340 becomes
// -20.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

// A critically damped spring towards the target. Keep one velocity per smoothed value and pass it
// back on each call. From 0 to 10 at rest, with smoothTime 1 and dt 0.5, x is 1, k about 0.368,
// the result about 2.63 and the velocity about 7.37.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) by a polynomial, which stays between 0 and 1 for any x from zero up, so
    // long frames do not blow up.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // True when the step went past the target, or when there was no distance to cover; the value
    // then lands on the target and comes to rest.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float dt) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            smoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

Vector3 normalizeSafe(const Vector3& v) {
    const float l2 = glm::dot(v, v);
    return l2 < 1e-20f ? Vector3(0) : v / std::sqrt(l2);
}

float distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float sqrMagnitude(const Vector3& v) { return glm::dot(v, v); }

}  // namespace ef::Math
