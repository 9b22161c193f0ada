#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.hpp"

namespace ef {

// One test on a parameter. A transition fires when all its conditions hold.
struct AnimatorCondition {
    enum class Mode { Equals, NotEquals, Greater, Less, IsTrue, IsFalse, Trigger };
    std::string parameter;
    Mode mode = Mode::Equals;
    float threshold = 0;

    static AnimatorCondition equals(std::string parameter, int value);
    static AnimatorCondition notEquals(std::string parameter, int value);
    static AnimatorCondition greater(std::string parameter, float value);
    static AnimatorCondition less(std::string parameter, float value);
    static AnimatorCondition isTrue(std::string parameter);
    static AnimatorCondition isFalse(std::string parameter);
    // Holds while the trigger is set; firing the transition consumes it.
    static AnimatorCondition trigger(std::string name);
};

struct AnimatorTransition {
    std::string from;  // a state name, or AnimatorGraph::kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float crossFade = 0.25f;  // seconds
    // Below 0: may fire at any time. Otherwise only once the current state's normalised time
    // (counting loops: 2.5 = half way through the third loop) has reached it. A transition
    // with an exit time and no conditions fires on reaching it.
    float exitTime = -1;
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;  // may be null: an empty state one second long
    float speed = 1;
};

// An animator's states and transitions, with every name they use resolved to an index, so a
// frame's transition checks compare numbers, not names. Clones of an animator share one graph.
class AnimatorGraph {
  public:
    static constexpr std::string_view kAnyState = "Any";

    // A condition with its parameter's index in params().
    struct Test {
        int param = 0;
        AnimatorCondition::Mode mode = AnimatorCondition::Mode::Equals;
        float threshold = 0;
    };
    // A transition that can fire: its target exists, and it has a condition or an exit time.
    struct Edge {
        int from = 0;  // the index of the first state of that name; below 0: no such state
        int to = 0;
        float crossFade = 0;
        float exitTime = -1;
        std::uint32_t firstTest = 0;
        std::uint32_t testCount = 0;
    };

    void addState(AnimatorState state);
    void addTransition(AnimatorTransition transition);

    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int stateIndex(std::string_view name) const;
    // The index of the first state with the same name as state i (what a transition's "from" names).
    int nameOf(std::size_t i) const { return nameOf_[i]; }

    // Transitions from Any, then the others, each in the order they were added.
    const std::vector<Edge>& anyEdges() const { return anyEdges_; }
    const std::vector<Edge>& stateEdges() const { return stateEdges_; }
    const Test& test(std::uint32_t i) const { return tests_[i]; }
    // The parameters the conditions read, in order of first mention.
    const std::vector<std::string>& params() const { return params_; }

  private:
    void resolve();
    int paramIndex(const std::string& name);

    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> nameOf_;
    std::vector<Edge> anyEdges_;
    std::vector<Edge> stateEdges_;
    std::vector<Test> tests_;
    std::vector<std::string> params_;
};

}  // namespace ef
