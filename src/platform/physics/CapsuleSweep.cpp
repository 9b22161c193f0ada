#include "platform/physics/CapsuleSweep.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace ef {

namespace {

// Cores closer than this count as overlapping: their normal is no longer reliable.
constexpr float kCoreOverlap = 1e-5f;
// Approach speeds at or below this (over the whole motion) are not approaching; Bullet's bound.
constexpr float kMinApproach = FLT_EPSILON;
// Only a degenerate case comes near this: each step ends at or before the contact.
constexpr int kMaxSteps = 64;

// Distance between the segments p1..q1 and p2..q2, and the unit direction from the second
// toward the first (left as it was when they touch).
float segmentToSegment(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2, glm::vec3& normal) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= FLT_MIN && e <= FLT_MIN) {
        // two points
    } else if (a <= FLT_MIN) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= FLT_MIN) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments: any point of the first will do as a start.
            if (denom > 1e-7f * a * e) s = std::clamp((b * f - c * e) / denom, 0.0f, 1.0f);
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 offset = (p1 + d1 * s) - (p2 + d2 * t);
    const float distance = glm::length(offset);
    if (distance > 0.0f) normal = offset / distance;
    return distance;
}

// Distance from the segment p + s*u (s in 0..1) to the box [-h, h], and the unit direction
// from the box toward it. The squared distance is a convex quadratic between the points where
// the segment crosses the planes of the box's faces; the least of those pieces' minima wins.
float segmentToBox(glm::vec3 p, glm::vec3 u, glm::vec3 h, glm::vec3& normal) {
    float cuts[8];
    int count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (u[i] == 0.0f) continue;
        for (const float side : {-h[i], h[i]}) {
            const float s = (side - p[i]) / u[i];
            if (!(s > 0.0f && s < 1.0f)) continue;
            int at = count++;  // kept in order as they come: at most six
            for (; cuts[at - 1] > s; --at) cuts[at] = cuts[at - 1];
            cuts[at] = s;
        }
    }
    cuts[count++] = 1.0f;
    float bestS = 0.0f;
    float bestSquared = INFINITY;
    for (int k = 0; k + 1 < count; ++k) {
        const float lo = cuts[k];
        const float hi = cuts[k + 1];
        const float mid = 0.5f * (lo + hi);
        // On this piece each axis is either inside the slab or beyond one fixed face.
        float qa = 0.0f, qb = 0.0f, qc = 0.0f;  // squared distance = qa s^2 + 2 qb s + qc
        for (int i = 0; i < 3; ++i) {
            const float q = p[i] + mid * u[i];
            float beyond;
            if (q > h[i]) {
                beyond = p[i] - h[i];
            } else if (q < -h[i]) {
                beyond = p[i] + h[i];
            } else {
                continue;
            }
            qa += u[i] * u[i];
            qb += beyond * u[i];
            qc += beyond * beyond;
        }
        const float s = qa > 0.0f ? std::clamp(-qb / qa, lo, hi) : lo;
        const float squared = (qa * s + 2.0f * qb) * s + qc;
        if (squared < bestSquared) {
            bestSquared = squared;
            bestS = s;
        }
    }
    // Measured again at the chosen point: the expanded quadratic loses digits far away.
    const glm::vec3 q = p + u * bestS;
    const glm::vec3 offset = q - glm::clamp(q, -h, h);
    const float distance = glm::length(offset);
    if (distance > 0.0f) normal = offset / distance;
    return distance;
}

}  // namespace

CapsuleSweep::CapsuleSweep(glm::vec3 a, glm::vec3 b, float radius, glm::vec3 motion)
    : a_(a), b_(b), radius_(radius), motion_(motion) {}

template <typename Distance>
CapsuleSweep::Outcome CapsuleSweep::advance(float otherRadius, const Distance& distance,
                                            Contact& contact) const {
    const float reach = radius_ + otherRadius;
    glm::vec3 normal(0.0f);
    float t = 0.0f;
    float core = distance(t, normal);
    if (!(core > kCoreOverlap)) return Outcome::Overlap;
    // Already touching counts only when moving into it.
    if (-glm::dot(motion_, normal) <= kMinApproach) return Outcome::Miss;
    float gap = core - reach;
    for (int step = 0; gap > kTolerance && step < kMaxSteps; ++step) {
        const float approach = -glm::dot(motion_, normal);
        if (approach <= kMinApproach) return Outcome::Miss;  // past the nearest point: it misses
        const float next = t + gap / approach;
        if (!(next <= 1.0f) || !(next > t)) return Outcome::Miss;
        t = next;
        glm::vec3 nextNormal = normal;
        core = distance(t, nextNormal);
        normal = nextNormal;
        gap = core - reach;
    }
    contact.fraction = t;
    contact.normal = normal;
    return Outcome::Hit;
}

CapsuleSweep::Outcome CapsuleSweep::againstSegment(glm::vec3 p, glm::vec3 q, float radius,
                                                   Contact& contact) const {
    const auto distance = [&](float t, glm::vec3& normal) {
        const glm::vec3 shift = motion_ * t;
        return segmentToSegment(a_ + shift, b_ + shift, p, q, normal);
    };
    return advance(radius, distance, contact);
}

CapsuleSweep::Outcome CapsuleSweep::againstBox(glm::vec3 center, const glm::mat3& axes,
                                               glm::vec3 coreHalfExtents, float radius,
                                               Contact& contact) const {
    // Everything in the box's own frame, where it is [-h, h]; normals go back to the world.
    const glm::mat3 toLocal = glm::transpose(axes);
    const glm::vec3 start = toLocal * (a_ - center);
    const glm::vec3 along = toLocal * (b_ - a_);
    const glm::vec3 motion = toLocal * motion_;
    const glm::vec3 half = glm::max(coreHalfExtents, glm::vec3(0.0f));
    const auto distance = [&](float t, glm::vec3& normal) {
        glm::vec3 local = toLocal * normal;
        const float d = segmentToBox(start + motion * t, along, half, local);
        normal = axes * local;
        return d;
    };
    return advance(radius, distance, contact);
}

}  // namespace ef
