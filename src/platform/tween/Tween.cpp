/*
 * Turns named arguments into a Tween, hands it to the engine's TweenSystem, and computes its
 * motion frame by frame. A start call checks the target and parses the arguments before adding the
 * tween. Each step first uses up the delay, then records the starting values, then writes start
 * plus a curve offset. Because the curve is 0 at both ends, finishing and restoring are both done
 * by applying u = 1.
 */
#include "platform/tween/Tween.hpp"

#include <cmath>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/tween/TweenSystem.hpp"

namespace ef {
namespace {

// The shortest punch we run: a zero "time" would make a looping tween spin in place.
constexpr float kMinDuration = 1.0f / 1000.0f;

// Used only to log misspelled keys; an unknown key does not stop the tween.
bool knownKey(const std::string& key) {
    static constexpr const char* kKeys[] = {"x",     "y",       "z",        "amount",   "time",
                                            "delay", "islocal", "looptype", "easetype", "ignoretimescale"};
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

bool parse(Tween& t, SceneObject& target, const TweenArgs& args, const char* what) {
    for (const auto& [key, value] : args.entries())
        if (!knownKey(key))
            Log::write(std::string("Tween ") + what + ": unknown parameter '" + key + "' ignored");
    t.target = Ref<SceneObject>(target);
    t.amount = args.getVector("amount").value_or(Vector3(0));
    // Single axes override the vector: amount (1, 2, 3) with y = 8 gives (1, 8, 3).
    if (auto v = args.getFloat("x")) t.amount.x = *v;
    if (auto v = args.getFloat("y")) t.amount.y = *v;
    if (auto v = args.getFloat("z")) t.amount.z = *v;
    t.delay = std::max(0.0f, args.getFloat("delay").value_or(0.0f));
    const float time = args.getFloat("time").value_or(1.0f);
    // Written as a negated comparison so that NaN also fails and gets the minimum duration.
    if (!(time >= kMinDuration)) {
        Log::write(std::string("Tween ") + what + ": time " + std::to_string(time) + " is too short, using " +
                   std::to_string(kMinDuration));
    }
    t.duration = time >= kMinDuration ? time : kMinDuration;
    t.local = args.getBool("islocal").value_or(false);
    t.ignoreTimeScale = args.getBool("ignoretimescale").value_or(false);
    const std::string loop = args.getString("looptype").value_or("none");
    if (loop == "loop" || loop == "pingpong") {
        t.loop = true;
    } else if (loop != "none") {
        Log::write(std::string("Tween ") + what + ": unknown looptype '" + loop + "', playing once");
    }
    return true;
}

Tween::Id start(Tween::Kind kind, SceneObject& target, const TweenArgs& args, const char* what) {
    if (!target.isLive()) {
        Log::write(std::string("Tween ") + what + ": '" + target.name + "' is not a live object");
        return 0;
    }
    Tween t;
    t.kind = kind;
    if (!parse(t, target, args, what)) return 0;
    return Engine::current().system<TweenSystem>().add(std::move(t));
}

}  // namespace

Tween::Id Tween::punchRotation(SceneObject& target, const TweenArgs& args) {
    return start(Kind::PunchRotation, target, args, "punchRotation");
}

Tween::Id Tween::punchScale(SceneObject& target, const TweenArgs& args) {
    return start(Kind::PunchScale, target, args, "punchScale");
}

void Tween::stop(Id id) {
    // When no TweenSystem is found there is nothing to stop, so the call does nothing.
    if (auto* sys = Engine::current().findSystem<TweenSystem>()) sys->stop(id);
}

void Tween::stopAll(const SceneObject& target) {
    if (auto* sys = Engine::current().findSystem<TweenSystem>()) sys->stopAll(target);
}

std::size_t Tween::countOn(const SceneObject& target) {
    auto* sys = Engine::current().findSystem<TweenSystem>();
    return sys ? sys->countOn(target) : 0;
}

float Tween::punchCurve(float u) {
    if (u <= 0 || u >= 1) return 0;
    // Two and a half swings, fading out: the first (and largest) peak is at u = 0.1.
    const float fade = (1 - u) / 0.9f;
    // Dividing the fade by 0.9 makes the value exactly 1 at u = 0.1. At u = 0.3 the sine is -1 and
    // the fade about 0.78, giving about -0.6.
    return std::sin(5 * Math::kPi * u) * fade * fade;
}

bool Tween::step(float dt) {
    SceneObject* o = target.get();
    if (o == nullptr) return false;
    if (!begun_) {
        waited_ += dt;
        // With a delay of 0.5, 0.48 already waited and a dt of 0.05, the punch starts 0.03 seconds
        // in.
        if (waited_ < delay) return true;
        // What is left of this frame after the delay already counts toward the punch.
        dt = waited_ - delay;
        begun_ = true;
        // Captured once, after the delay, so changes made while waiting become the base and loops
        // do not drift from it.
        startEuler_ = local ? o->transform().localEulerAngles() : o->transform().eulerAngles();
        startScale_ = o->transform().localScale;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration) {
        if (!loop) {
            // Lands exactly on the starting value, since the last frame rarely falls on the end of
            // the curve.
            apply(1);
            return false;
        }
        // Carries the overshoot into the next cycle: 0.65 of 0.6 seconds continues at 0.05, and a
        // frame spanning several cycles still ends within range.
        elapsed_ = std::fmod(elapsed_, duration);
    }
    apply(elapsed_ / duration);
    return true;
}

void Tween::restore() {
    // Before the punch begins the start fields hold only their defaults, and applying them would
    // overwrite the object's real rotation or scale.
    if (begun_ && target) apply(1);
}

void Tween::apply(float u) {
    SceneObject* o = target.get();
    if (o == nullptr) return;
    const Vector3 offset = amount * punchCurve(u);
    Transform& tr = o->transform();
    if (kind == Kind::PunchScale) {
        tr.localScale = startScale_ + offset;
    } else if (local) {
        tr.setLocalEulerAngles(startEuler_ + offset);
    } else {
        tr.setEulerAngles(startEuler_ + offset);
    }
}

}  // namespace ef
