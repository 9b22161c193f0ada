#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationMixer.hpp"
#include "platform/animation/AnimatorGraph.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class AnimationSystem;

enum class AnimatorUpdateMode {
    Normal,        // scaled frame time: holds at time scale 0
    UnscaledTime,  // real frame time: runs on while the game is paused
};

// A state machine of clips driven by parameters. The first state added is the default state,
// entered when the animator first runs (and again after the animator is disabled, unless
// keepStateOnDisable). Evaluated once per frame after the ticks: transitions, then clocks,
// then the pose of the object's child transforms, then the events the clocks crossed, sent to
// this object's components as messages.
// Transitions "from Any" never re-enter the state they lead to, so a parameter that stays at a
// value does not restart its state every frame.
// Copies share the states and transitions (a flock's animators read one set) until one of
// them adds to its own.
class Animator : public ComponentOf<Animator> {
  public:
    static constexpr std::string_view kAnyState = AnimatorGraph::kAnyState;

    Animator() = default;
    Animator(const Animator& o);
    ~Animator() override;

    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;  // else disabling returns to the default state, parameters cleared

    // --- building ---
    void addState(std::string name, AnimationClipPtr clip, float speed = 1);
    void addTransition(std::string from, std::string to, AnimatorCondition condition,
                       float crossFade = 0.25f);
    void addTransition(std::string from, std::string to, std::string triggerName, float crossFade = 0.25f);
    void addExitTransition(std::string from, std::string to, float exitTime = 1, float crossFade = 0.25f);
    const std::vector<AnimatorState>& states() const;
    const std::vector<AnimatorTransition>& transitions() const;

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

    AnimatorGraph& graphToChange();
    Param* findParam(std::string_view name);
    const Param* findParam(std::string_view name) const;
    Param& param(std::string_view name);
    int stateIndex(std::string_view name) const;
    void syncChannels();
    void seedParams();
    void enterDefault();
    bool testHolds(const AnimatorGraph::Test& t) const;
    bool tryTransitions();
    float totalNormalizedTime() const;

    std::shared_ptr<AnimatorGraph> graph_;
    // The graph's parameters come first, in its order, once seeded: its tests read them by index.
    std::vector<Param> params_;
    AnimationMixer mixer_;
    int current_ = -1;
    bool entered_ = false;
    bool synced_ = false;  // the mixer has a channel per state, with its clip and speed
    bool seeded_ = false;
    Link link_;
};

}  // namespace ef
