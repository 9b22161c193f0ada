#pragma once
// Vectors and rotations. Y up, Z forward, X right, left-handed; Euler angles in degrees,
// applied Z, then X, then Y. Rotations are plain glm quaternions: positive yaw turns
// forward (+Z) toward +X, positive pitch turns it down.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ef {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Vector3 forward() { return {0, 0, 1}; }
inline Vector3 up() { return {0, 1, 0}; }
inline Vector3 right() { return {1, 0, 0}; }

inline Quaternion identity() { return {1, 0, 0, 0}; }
Quaternion euler(float x, float y, float z);
inline Quaternion euler(const Vector3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }
// Euler angles in degrees, each in [0, 360), such that euler(eulerAngles(q)) == q.
Vector3 eulerAngles(const Quaternion& q);
Quaternion angleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
Quaternion fromToRotation(const Vector3& from, const Vector3& to);
float angle(const Quaternion& a, const Quaternion& b);  // degrees
float angle(const Vector3& a, const Vector3& b);        // degrees, 0 for a zero vector

float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped
Vector3 lerp(const Vector3& a, const Vector3& b, float t);
float moveTowards(float current, float target, float maxDelta);
float deltaAngle(float current, float target);  // shortest signed difference, degrees
float lerpAngle(float a, float b, float t);
float repeat(float t, float length);
float pingPong(float t, float length);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float dt);
Vector3 normalizeSafe(const Vector3& v);  // zero stays zero
float distance(const Vector3& a, const Vector3& b);
float sqrMagnitude(const Vector3& v);

}  // namespace Math

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ef
