#include "dragons/DragonSway.hpp"

#include <algorithm>
#include <cmath>

#include "dragons/SwayLookAhead.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

DragonSway::~DragonSway() {
    if (look_.system) look_.system->remove(*this);
}

void DragonSway::onEnable() {
    headed_ = false;
    // Joins in the order the routines start, which is the order they resume in.
    if (SwayLookAhead* look = SwayLookAhead::current()) look->add(*this);
    startRoutine(follow());
}

void DragonSway::onDisable() {
    if (look_.system) look_.system->remove(*this);
}

void DragonSway::prefetchParts() const {
    // What the routine's host check reads (the anchor block, the object), then the bend's own.
    // The anchor's count block sits just before it.
    ef::prefetch(static_cast<const char*>(static_cast<const void*>(anchor().get())) - 16, 32);
    ef::prefetch(&object(), 64);
    ef::prefetch(&transform(), sizeof(ef::Transform));
    for (const Bent& b : bent_)
        if (b.part) ef::prefetch(&b.part->transform().localRotation, sizeof(ef::Quaternion));
}

// After the animator, every frame: routines resume once the frame's poses are set.
ef::Routine DragonSway::follow() {
    for (;;) {
        co_await ef::nextFrame();
        if (enabled()) bend();
    }
}

void DragonSway::bend() {
    if (look_.system) look_.system->ahead(*this);
    if (!found_) {
        for (std::size_t i = 0; i < joints.size(); ++i) bent_[i].part = object().findChild(joints[i].path);
        found_ = true;
    }
    const ef::Vector3 ahead = transform().forward();
    const float dt = ef::Time::deltaTime();
    if (std::abs(ahead.x) + std::abs(ahead.z) > 1e-4f && dt > 0) {
        const float heading = std::atan2(ahead.x, ahead.z) * ef::Math::kRad2Deg;
        const float rate = headed_ ? ef::Math::deltaAngle(heading_, heading) / dt : 0;
        heading_ = heading;
        headed_ = true;
        const float goal = std::clamp(rate * degreesPerTurn, -maxDegrees, maxDegrees);
        sway_ += (goal - sway_) * (1 - std::exp(-dt / std::max(settleSeconds, 1e-3f)));
    }
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Bent& b = bent_[i];
        if (!b.part) continue;
        ef::Quaternion& local = b.part->transform().localRotation;
        // The animator wrote a new pose since the last bend; else the bend goes on the old one.
        if (local != b.written) b.pose = local;
        b.written = ef::Math::angleAxis(sway_ * joints[i].share, ef::Math::up()) * b.pose;
        local = b.written;
    }
}
