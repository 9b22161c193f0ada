#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationMixer.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class AnimationSystem;

enum class AnimatorUpdateMode {
    Normal,        // scaled frame time: holds at time scale 0
    UnscaledTime,  // real frame time: runs on while the game is paused
};

// One test on a parameter. A transition fires when all its conditions hold.
struct AnimatorCondition {
    enum class Mode { Equals, NotEquals, Greater, Less, IsTrue, IsFalse, Trigger };
    std::string parameter;
    Mode mode = Mode::Equals;
    float threshold = 0;
    mutable int lastParam = -1;  // where the parameter was found last time: checked, then searched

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
    std::string from;  // a state name, or Animator::kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float crossFade = 0.25f;  // seconds
    // Below 0: may fire at any time. Otherwise only once the current state's normalised time
    // (counting loops: 2.5 = half way through the third loop) has reached it. A transition
    // with an exit time and no conditions fires on reaching it.
    float exitTime = -1;
    mutable int lastTarget = -1;  // where the target state was found last time: checked, then searched
};

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;  // may be null: an empty state one second long
    float speed = 1;
};

// A state machine of clips driven by parameters. The first state added is the default state,
// entered when the animator first runs (and again after the animator is disabled, unless
// keepStateOnDisable). Evaluated once per frame after the ticks: transitions, then clocks,
// then the pose of the object's child transforms, then the events the clocks crossed, sent to
// this object's components as messages.
// Transitions "from Any" never re-enter the state they lead to, so a parameter that stays at a
// value does not restart its state every frame.
class Animator : public ComponentOf<Animator> {
  public:
    static constexpr std::string_view kAnyState = "Any";

    Animator() = default;
    Animator(const Animator& o);
    ~Animator() override;

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;  // else disabling returns to the default state, parameters cleared
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // --- building ---
    AnimatorState& addState(std::string name, AnimationClipPtr clip, float speed = 1);
    AnimatorTransition& addTransition(std::string from, std::string to, AnimatorCondition condition,
                                      float crossFade = 0.25f);
    AnimatorTransition& addTransition(std::string from, std::string to, std::string triggerName,
                                      float crossFade = 0.25f);
    AnimatorTransition& addExitTransition(std::string from, std::string to, float exitTime = 1,
                                          float crossFade = 0.25f);

    // --- parameters (created on first set; an unknown one reads 0 / false) ---
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);  // stays set until a transition consumes it
    void resetTrigger(std::string_view name);

    // --- playback ---
    // Jumps to a state at once (no fade). An unknown name writes a log line and changes nothing.
    void play(std::string_view stateName, float normalizedTime = 0);
    void crossFade(std::string_view stateName, float seconds, float normalizedTime = 0);
    const std::string& currentStateName() const;  // "" before the first state is added
    bool isInState(std::string_view name) const;
    bool isInTransition() const;
    // 0..1 within the current loop of a looping state; grows to 1 and holds when a
    // non-looping state's clip has ended.
    float currentNormalizedTime() const;

    // Runs one evaluation of dt seconds (before `speed`); the engine calls it every frame.
    void evaluate(float dt);
    // Timing only: asks for what the next evaluation reads, in the mixer's turns.
    void prefetch(int turn) const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimationSystem;
    struct Param {
        std::string name;
        float value = 0;
        bool trigger = false;
    };
    struct Link {
        AnimationSystem* system = nullptr;
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
    };

    Param* findParam(std::string_view name);
    const Param* findParam(std::string_view name) const;
    Param& param(std::string_view name);
    int stateIndex(std::string_view name) const;
    void syncChannels();
    void enterDefault();
    bool conditionHolds(const AnimatorCondition& c) const;
    const Param* conditionParam(const AnimatorCondition& c) const;
    bool tryTransitions();
    float totalNormalizedTime() const;

    std::vector<Param> params_;
    AnimationMixer mixer_;
    int current_ = -1;
    bool entered_ = false;
    Link link_;
};

}  // namespace ef
