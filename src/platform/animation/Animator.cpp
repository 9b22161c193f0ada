#include "platform/animation/Animator.hpp"

#include <string>

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

AnimatorCondition AnimatorCondition::equals(std::string parameter, int value) {
    return {std::move(parameter), Mode::Equals, static_cast<float>(value)};
}
AnimatorCondition AnimatorCondition::notEquals(std::string parameter, int value) {
    return {std::move(parameter), Mode::NotEquals, static_cast<float>(value)};
}
AnimatorCondition AnimatorCondition::greater(std::string parameter, float value) {
    return {std::move(parameter), Mode::Greater, value};
}
AnimatorCondition AnimatorCondition::less(std::string parameter, float value) {
    return {std::move(parameter), Mode::Less, value};
}
AnimatorCondition AnimatorCondition::isTrue(std::string parameter) {
    return {std::move(parameter), Mode::IsTrue, 0};
}
AnimatorCondition AnimatorCondition::isFalse(std::string parameter) {
    return {std::move(parameter), Mode::IsFalse, 0};
}
AnimatorCondition AnimatorCondition::trigger(std::string name) { return {std::move(name), Mode::Trigger, 0}; }

Animator::Animator(const Animator& o) = default;

Animator::~Animator() {
    if (link_.system) link_.system->remove(*this);
}

AnimatorState& Animator::addState(std::string name, AnimationClipPtr clip, float stateSpeed) {
    states.push_back(AnimatorState{std::move(name), std::move(clip), stateSpeed});
    return states.back();
}

AnimatorTransition& Animator::addTransition(std::string from, std::string to, AnimatorCondition condition,
                                            float crossFade) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back(std::move(condition));
    t.crossFade = crossFade;
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorTransition& Animator::addTransition(std::string from, std::string to, std::string triggerName,
                                            float crossFade) {
    return addTransition(std::move(from), std::move(to), AnimatorCondition::trigger(std::move(triggerName)),
                         crossFade);
}

AnimatorTransition& Animator::addExitTransition(std::string from, std::string to, float exitTime,
                                                float crossFade) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.crossFade = crossFade;
    t.exitTime = exitTime;
    transitions.push_back(std::move(t));
    return transitions.back();
}

Animator::Param* Animator::findParam(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::findParam(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

Animator::Param& Animator::param(std::string_view name) {
    if (Param* p = findParam(name)) return *p;
    params_.push_back(Param{std::string(name), 0, false});
    return params_.back();
}

void Animator::setInteger(std::string_view name, int value) { param(name).value = static_cast<float>(value); }
int Animator::getInteger(std::string_view name) const {
    const Param* p = findParam(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float value) { param(name).value = value; }
float Animator::getFloat(std::string_view name) const {
    const Param* p = findParam(name);
    return p ? p->value : 0.0f;
}
void Animator::setBool(std::string_view name, bool value) { param(name).value = value ? 1.0f : 0.0f; }
bool Animator::getBool(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->value != 0;
}
void Animator::setTrigger(std::string_view name) {
    Param& p = param(name);
    p.value = 1;
    p.trigger = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = findParam(name)) p->value = 0;
}

int Animator::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::syncChannels() {
    if (mixer_.size() > states.size()) {
        // States were taken away: start over with the ones left.
        mixer_.clear();
        current_ = -1;
        entered_ = false;
    }
    while (mixer_.size() < states.size()) mixer_.add(states[mixer_.size()].clip);
    for (std::size_t i = 0; i < states.size(); ++i) {
        mixer_.setClip(i, states[i].clip);
        mixer_.channel(i).speed = states[i].speed;
    }
}

void Animator::enterDefault() {
    if (entered_ || states.empty()) return;
    entered_ = true;
    current_ = 0;
    mixer_.play(0);
}

const Animator::Param* Animator::conditionParam(const AnimatorCondition& c) const {
    const auto i = static_cast<std::size_t>(c.lastParam);
    if (c.lastParam >= 0 && i < params_.size() && params_[i].name == c.parameter) return &params_[i];
    const Param* p = findParam(c.parameter);
    c.lastParam = p ? static_cast<int>(p - params_.data()) : -1;
    return p;
}

bool Animator::conditionHolds(const AnimatorCondition& c) const {
    const Param* p = conditionParam(c);
    const float v = p ? p->value : 0.0f;
    switch (c.mode) {
        case AnimatorCondition::Mode::Equals:
            return v == c.threshold;
        case AnimatorCondition::Mode::NotEquals:
            return v != c.threshold;
        case AnimatorCondition::Mode::Greater:
            return v > c.threshold;
        case AnimatorCondition::Mode::Less:
            return v < c.threshold;
        case AnimatorCondition::Mode::IsTrue:
        case AnimatorCondition::Mode::Trigger:
            return v != 0;
        case AnimatorCondition::Mode::IsFalse:
            return v == 0;
    }
    return false;
}

float Animator::totalNormalizedTime() const {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= mixer_.size()) return 0;
    const auto& ch = mixer_.channel(static_cast<std::size_t>(current_));
    return ch.time / (ch.clip ? ch.clip->safeLength() : 1.0f);
}

bool Animator::tryTransitions() {
    // Transitions from Any go first, then those of the current state; at most one a frame.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : transitions) {
            const bool fromAny = t.from == kAnyState;
            if (fromAny != (pass == 0)) continue;
            if (!fromAny && t.from != states[static_cast<std::size_t>(current_)].name) continue;
            // The checks read nothing they change: the cheap ones first, the state search last.
            if (t.conditions.empty() && t.exitTime < 0) continue;
            if (t.exitTime >= 0 && totalNormalizedTime() < t.exitTime) continue;
            bool holds = true;
            for (const auto& c : t.conditions)
                if (!conditionHolds(c)) {
                    holds = false;
                    break;
                }
            if (!holds) continue;
            const auto last = static_cast<std::size_t>(t.lastTarget);
            const int target = t.lastTarget >= 0 && last < states.size() && states[last].name == t.to
                                   ? t.lastTarget
                                   : stateIndex(t.to);
            t.lastTarget = target;
            if (target < 0) continue;
            if (fromAny && target == current_) continue;
            for (const auto& c : t.conditions)
                if (c.mode == AnimatorCondition::Mode::Trigger) resetTrigger(c.parameter);
            current_ = target;
            mixer_.crossFade(static_cast<std::size_t>(target), t.crossFade, true);
            return true;
        }
    }
    return false;
}

void Animator::play(std::string_view stateName, float normalizedTime) {
    syncChannels();
    const int i = stateIndex(stateName);
    if (i < 0) {
        Log::write("Animator on " + object().name + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    entered_ = true;
    current_ = i;
    mixer_.play(static_cast<std::size_t>(i), normalizedTime);
}

void Animator::crossFade(std::string_view stateName, float seconds, float normalizedTime) {
    syncChannels();
    const int i = stateIndex(stateName);
    if (i < 0) {
        Log::write("Animator on " + object().name + ": no state \"" + std::string(stateName) + "\"");
        return;
    }
    if (!entered_) enterDefault();
    current_ = i;
    mixer_.crossFade(static_cast<std::size_t>(i), seconds, true, normalizedTime);
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    if (states.empty()) return kNone;
    const std::size_t i = current_ >= 0 ? static_cast<std::size_t>(current_) : 0;
    return i < states.size() ? states[i].name : kNone;
}

bool Animator::isInState(std::string_view name) const {
    return !states.empty() && currentStateName() == name;
}

bool Animator::isInTransition() const {
    if (current_ < 0) return false;
    for (std::size_t i = 0; i < mixer_.size(); ++i) {
        const auto& ch = mixer_.channel(i);
        if (static_cast<int>(i) == current_ ? ch.weight < 1 : ch.weight > 0) return true;
    }
    return false;
}

float Animator::currentNormalizedTime() const {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= mixer_.size()) return 0;
    return mixer_.normalizedTime(static_cast<std::size_t>(current_));
}

void Animator::evaluate(float dt) {
    syncChannels();
    if (states.empty()) return;
    enterDefault();
    const Ref<Object> self(this);
    tryTransitions();
    mixer_.advance(dt * speed, object(), self);
}

void Animator::prefetch(int turn) const {
    if (turn == 0) {
        ef::prefetch(params_.data(), params_.size() * sizeof(Param));
        ef::prefetch(states.data(), states.size() * sizeof(AnimatorState));
        ef::prefetch(transitions.data(), transitions.size() * sizeof(AnimatorTransition));
    }
    mixer_.prefetch(turn);
}

void Animator::onEnable() {
    if (AnimationSystem* s = AnimationSystem::current()) s->add(*this);
}

void Animator::onDisable() {
    if (link_.system) link_.system->remove(*this);
    if (!keepStateOnDisable) {
        // Coming back starts over, as a freshly shown object would.
        params_.clear();
        mixer_.stopAll();
        current_ = -1;
        entered_ = false;
    }
}

}  // namespace ef
