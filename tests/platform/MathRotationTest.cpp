#include <gtest/gtest.h>

#include "platform/core/Math.hpp"

using ef::Math::angle;
using ef::Math::angleAxis;
using ef::Math::euler;
using ef::Math::eulerAngles;

namespace {

struct Angles {
    float x, y, z;
};

// Euler angles turn about Z first, then X, then Y, each about the world axis.
TEST(MathRotation, EulerTurnsZThenXThenY) {
    const Angles cases[] = {{0, 0, 0},    {90, 0, 0},     {0, 90, 0},      {0, 0, 90},
                            {30, 45, 60}, {-20, 200, 10}, {89, -135, 270}, {-170, 15, -95}};
    for (const Angles& a : cases) {
        const ef::Quaternion expected = angleAxis(a.y, ef::Math::up()) * angleAxis(a.x, ef::Math::right()) *
                                        angleAxis(a.z, ef::Math::forward());
        EXPECT_LT(angle(euler(a.x, a.y, a.z), expected), 0.01f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(glm::length(euler(a.x, a.y, a.z)), 1.0f, 1e-5f);
    }
    // Turning 90 about Y takes forward to right; 90 about X takes forward to down.
    const ef::Vector3 yawed = euler(0, 90, 0) * ef::Math::forward();
    EXPECT_NEAR(yawed.x, 1.0f, 1e-5f);
    const ef::Vector3 pitched = euler(90, 0, 0) * ef::Math::forward();
    EXPECT_NEAR(pitched.y, -1.0f, 1e-5f);
}

TEST(MathRotation, EulerAnglesGiveTheSameRotationBack) {
    const Angles cases[] = {{10, 20, 30}, {-45, 170, -60}, {80, -10, 5}, {0, 359, 0}};
    for (const Angles& a : cases) {
        const ef::Quaternion q = euler(a.x, a.y, a.z);
        const ef::Vector3 back = eulerAngles(q);
        EXPECT_LT(angle(euler(back.x, back.y, back.z), q), 0.01f) << a.x << " " << a.y << " " << a.z;
    }
}

}  // namespace
