/*
 * Runs a state machine in which state i of the graph plays on mixer channel i. evaluate() is the
 * frame step, and its order matters: syncChannels() matches channels to states, seedParams() lines
 * parameters up with the graph's indexes, enterDefault() starts the first state if none was
 * entered, tryTransitions() may begin a cross-fade, and the mixer then advances. Copies can share
 * one graph until graphToChange() gives the edited animator its own.
 */
#include "platform/animation/Animator.hpp"

#include <string>

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

Animator::Animator(const Animator& o) = default;

Animator::~Animator() {
    // The system nulls this link when it is destroyed first, so either side may go before the
    // other.
    if (link_.system) link_.system->remove(*this);
}

AnimatorGraph& Animator::graphToChange() {
    // Shared with copies: this one gets its own before it changes.
    if (!graph_ || graph_.use_count() > 1)
        graph_ = graph_ ? std::make_shared<AnimatorGraph>(*graph_) : std::make_shared<AnimatorGraph>();
    // An edit can change states and parameter names, so channels and parameter order are both
    // brought up to date before the next frame uses them.
    synced_ = false;
    seeded_ = false;
    return *graph_;
}

void Animator::addState(std::string name, AnimationClipPtr clip, float stateSpeed) {
    graphToChange().addState(AnimatorState{std::move(name), std::move(clip), stateSpeed});
}

void Animator::addTransition(std::string from, std::string to, AnimatorCondition condition, float crossFade) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back(std::move(condition));
    t.crossFade = crossFade;
    graphToChange().addTransition(std::move(t));
}

void Animator::addTransition(std::string from, std::string to, std::string triggerName, float crossFade) {
    addTransition(std::move(from), std::move(to), AnimatorCondition::trigger(std::move(triggerName)),
                  crossFade);
}

// With no conditions, time alone decides: an exit time of 0.9 on a 2 s clip lets the transition go
// once the clock reaches 1.8 s.
void Animator::addExitTransition(std::string from, std::string to, float exitTime, float crossFade) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.crossFade = crossFade;
    t.exitTime = exitTime;
    graphToChange().addTransition(std::move(t));
}

const std::vector<AnimatorState>& Animator::states() const {
    static const std::vector<AnimatorState> kNone;
    return graph_ ? graph_->states() : kNone;
}

const std::vector<AnimatorTransition>& Animator::transitions() const {
    static const std::vector<AnimatorTransition> kNone;
    return graph_ ? graph_->transitions() : kNone;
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

// A missing parameter is appended at 0, which leaves the graph-ordered front of the list in place.
// The reference holds only until another parameter is added.
Animator::Param& Animator::param(std::string_view name) {
    if (Param* p = findParam(name)) return *p;
    params_.push_back(Param{std::string(name), 0, false});
    return params_.back();
}

// Parameters share one float value, so integers beyond 2^24 in size may be rounded.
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
// The value stays 1 until a transition testing it is taken or it is reset, so setting it twice
// before then still counts once.
void Animator::setTrigger(std::string_view name) {
    Param& p = param(name);
    p.value = 1;
    p.trigger = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = findParam(name)) p->value = 0;
}

int Animator::stateIndex(std::string_view name) const { return graph_ ? graph_->stateIndex(name) : -1; }

void Animator::syncChannels() {
    if (synced_) return;
    const auto& states = this->states();
    if (mixer_.size() > states.size()) {
        // States were taken away: start over with the ones left.
        mixer_.clear();
        current_ = -1;
        entered_ = false;
    }
    while (mixer_.size() < states.size()) mixer_.add(states[mixer_.size()].clip);
    // setClip() ignores an unchanged clip, so channels already playing keep their clocks and
    // bindings through a graph edit.
    for (std::size_t i = 0; i < states.size(); ++i) {
        mixer_.setClip(i, states[i].clip);
        mixer_.channel(i).speed = states[i].speed;
    }
    synced_ = true;
}

// Moves (or adds, at 0) the graph's parameters to the front, in its order. A parameter that
// was never set reads 0 either way; values stay with their names.
void Animator::seedParams() {
    if (seeded_) return;
    seeded_ = true;
    if (!graph_) return;
    const auto& names = graph_->params();
    // For graph names {a, b} and parameters {b, c}, a is appended and swapped to the front, giving
    // {a, c, b}; then b is swapped into place, giving {a, b, c}. testHolds() can then index
    // params_ directly instead of comparing names.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::size_t at = i;
        while (at < params_.size() && params_[at].name != names[i]) ++at;
        if (at == params_.size()) params_.push_back(Param{names[i], 0, false});
        if (at != i) std::swap(params_[i], params_[at]);
    }
}

// The first state added is the default. entered_ keeps this from overriding a state chosen earlier
// through play().
void Animator::enterDefault() {
    if (entered_ || states().empty()) return;
    entered_ = true;
    current_ = 0;
    mixer_.play(0);
}

bool Animator::testHolds(const AnimatorGraph::Test& t) const {
    // Relies on seedParams() having run since the last graph change or clearing of params_;
    // otherwise the index could name another parameter or lie past the end.
    const float v = params_[static_cast<std::size_t>(t.param)].value;
    switch (t.mode) {
        case AnimatorCondition::Mode::Equals:
            return v == t.threshold;
        case AnimatorCondition::Mode::NotEquals:
            return v != t.threshold;
        case AnimatorCondition::Mode::Greater:
            return v > t.threshold;
        case AnimatorCondition::Mode::Less:
            return v < t.threshold;
        case AnimatorCondition::Mode::IsTrue:
        case AnimatorCondition::Mode::Trigger:
            return v != 0;
        case AnimatorCondition::Mode::IsFalse:
            return v == 0;
    }
    return false;
}

// Counts whole loops, unlike currentNormalizedTime(): 5 s into a looping 2 s clip gives 2.5, so an
// exit time above 1 can wait for several loops.
float Animator::totalNormalizedTime() const {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= mixer_.size()) return 0;
    const auto& ch = mixer_.channel(static_cast<std::size_t>(current_));
    return ch.time / (ch.clip ? ch.clip->safeLength() : 1.0f);
}

// Needs a graph and an entered state, which evaluate() ensures by returning early without states
// and calling enterDefault() first.
bool Animator::tryTransitions() {
    // Transitions from Any go first, then those of the current state; at most one a frame.
    const AnimatorGraph& g = *graph_;
    const int here = g.nameOf(static_cast<std::size_t>(current_));
    for (int pass = 0; pass < 2; ++pass) {
        const bool fromAny = pass == 0;
        for (const auto& e : fromAny ? g.anyEdges() : g.stateEdges()) {
            // An Any edge into the current state is skipped, or it would restart that state each
            // frame while its conditions held. State edges are matched by the value nameOf()
            // gives, not by state index.
            if (fromAny ? e.to == current_ : e.from != here) continue;
            // A negative exit time means there is no wait.
            if (e.exitTime >= 0 && totalNormalizedTime() < e.exitTime) continue;
            bool holds = true;
            for (std::uint32_t i = 0; i < e.testCount && holds; ++i)
                holds = testHolds(g.test(e.firstTest + i));
            if (!holds) continue;
            // Triggers are used up only once the whole edge holds. An edge needing a trigger and a
            // bool leaves the trigger set while the bool is false, so it can still fire later.
            for (std::uint32_t i = 0; i < e.testCount; ++i)
                if (const auto& t = g.test(e.firstTest + i); t.mode == AnimatorCondition::Mode::Trigger)
                    params_[static_cast<std::size_t>(t.param)].value = 0;
            current_ = e.to;
            // Restarting makes the target begin at its start even if it was still fading out from
            // an earlier visit.
            mixer_.crossFade(static_cast<std::size_t>(e.to), e.crossFade, true);
            return true;
        }
    }
    return false;
}

void Animator::play(std::string_view stateName, float normalizedTime) {
    // States added since the last frame get their channels here, so the index found below is valid
    // in the mixer.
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
    // Starts the default state at full weight when nothing has played yet, giving the fade a pose
    // to come from.
    if (!entered_) enterDefault();
    current_ = i;
    mixer_.crossFade(static_cast<std::size_t>(i), seconds, true, normalizedTime);
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    const auto& states = this->states();
    if (states.empty()) return kNone;
    // Before the first evaluation this names the first state, the one enterDefault() would enter.
    const std::size_t i = current_ >= 0 ? static_cast<std::size_t>(current_) : 0;
    return i < states.size() ? states[i].name : kNone;
}

bool Animator::isInState(std::string_view name) const {
    return !states().empty() && currentStateName() == name;
}

bool Animator::isInTransition() const {
    if (current_ < 0) return false;
    for (std::size_t i = 0; i < mixer_.size(); ++i) {
        const auto& ch = mixer_.channel(i);
        // A transition lasts while the current channel is below full weight or another channel
        // still has some.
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
    if (states().empty()) return;
    seedParams();
    enterDefault();
    // An event handler inside advance() may destroy this component, and the handle lets the mixer
    // see that. Code added after the advance must check it before touching members.
    const Ref<Object> self(this);
    tryTransitions();
    // speed scales fades as well as clocks, so at 2 a cross-fade of 0.4 s takes 0.2 s.
    mixer_.advance(dt * speed, object(), self);
}

void Animator::prefetch(int turn) const {
    if (turn == 0) ef::prefetch(params_.data(), params_.size() * sizeof(Param));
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
        seeded_ = false;
        // Stopping the channels also bumps the mixer's generation, so a handler that disables this
        // animator ends the event firing in progress.
        mixer_.stopAll();
        current_ = -1;
        entered_ = false;
    }
}

}  // namespace ef
