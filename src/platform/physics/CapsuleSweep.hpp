#pragma once

// The first contact of a capsule (or sphere) that slides without turning, against one
// capsule, sphere or box. Every one of these shapes is a core (a segment, a point or a box)
// grown by a radius, which is how Bullet itself sees them (a box's margin rounds its edges),
// so the contact is where the distance between the cores comes down to the summed radii.
// That distance is convex along the motion: each step of advancing by the gap over the
// approach speed lands at or before the contact, never past it, so nothing is tunnelled.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace ef {

class CapsuleSweep {
  public:
    enum class Outcome {
        Miss,     // nothing met along the motion (or only surfaces it moves along or away from)
        Hit,      // first contact, see Contact
        Overlap,  // the cores already overlap at the start: too deep for this sweep to judge
    };

    struct Contact {
        float fraction = 1.0f;   // of the motion, 0..1
        glm::vec3 normal{0.0f};  // unit, from the obstacle toward the capsule
    };

    // Shapes count as touching this close; Bullet's sweeps use the same tolerance.
    static constexpr float kTolerance = 1e-3f;

    // The moving core is the segment a..b (a == b for a sphere); it moves by motion.
    CapsuleSweep(glm::vec3 a, glm::vec3 b, float radius, glm::vec3 motion);

    // Against a capsule (or sphere, p == q) whose core is p..q.
    Outcome againstSegment(glm::vec3 p, glm::vec3 q, float radius, Contact& contact) const;
    // Against a box: its centre, its axes (the columns of axes, unit and orthogonal) and the
    // half extents of its core; radius is what rounds it (Bullet's margin).
    Outcome againstBox(glm::vec3 center, const glm::mat3& axes, glm::vec3 coreHalfExtents, float radius,
                       Contact& contact) const;

  private:
    template <typename Distance>
    Outcome advance(float otherRadius, const Distance& distance, Contact& contact) const;

    glm::vec3 a_;
    glm::vec3 b_;
    float radius_;
    glm::vec3 motion_;
};

}  // namespace ef
