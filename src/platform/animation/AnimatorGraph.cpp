/*
 * Turns transitions written with names into index tables that a frame's checks can walk. Both add
 * methods append to the source lists and then call resolve(), which derives the other tables from
 * scratch. States and transitions can therefore be added in any order: a transition may come
 * before the states it names and takes effect once its target exists. Parameter indices may shift
 * on an addition, so they must be read again afterwards.
 */
#include "platform/animation/AnimatorGraph.hpp"

#include <utility>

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

void AnimatorGraph::addState(AnimatorState state) {
    states_.push_back(std::move(state));
    resolve();
}

void AnimatorGraph::addTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
    resolve();
}

int AnimatorGraph::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorGraph::paramIndex(const std::string& name) {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i] == name) return static_cast<int>(i);
    params_.push_back(name);
    return static_cast<int>(params_.size()) - 1;
}

// Built again whole on every addition: graphs are a handful of states, made once per template.
void AnimatorGraph::resolve() {
    nameOf_.clear();
    // States that share a name map to the first of them: Run, Idle, Run gives 0, 1, 0.
    for (const auto& s : states_) nameOf_.push_back(stateIndex(s.name));
    anyEdges_.clear();
    stateEdges_.clear();
    tests_.clear();
    params_.clear();
    for (const auto& t : transitions_) {
        // One that could never fire is left out: checking it changes nothing.
        const int to = stateIndex(t.to);
        // Skipped before its conditions are read, so it adds no parameters either. An exit time of
        // 0 without conditions is kept.
        if (to < 0 || (t.conditions.empty() && t.exitTime < 0)) continue;
        const bool fromAny = t.from == kAnyState;
        Edge e;
        // 0 is only a filler for Any; the list the edge goes into tells the two kinds apart.
        e.from = fromAny ? 0 : stateIndex(t.from);
        e.to = to;
        e.crossFade = t.crossFade;
        e.exitTime = t.exitTime;
        // Each edge owns a run of tests_: with 3 tests stored, an edge with 2 conditions gets
        // firstTest 3 and testCount 2.
        e.firstTest = static_cast<std::uint32_t>(tests_.size());
        e.testCount = static_cast<std::uint32_t>(t.conditions.size());
        for (const auto& c : t.conditions)
            tests_.push_back(Test{paramIndex(c.parameter), c.mode, c.threshold});
        (fromAny ? anyEdges_ : stateEdges_).push_back(e);
    }
}

}  // namespace ef
