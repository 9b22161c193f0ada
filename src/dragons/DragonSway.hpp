#pragma once
#include <array>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"

namespace ef {
class SceneObject;
}
class SwayLookAhead;

// The head and tail swing out on turns, on top of whatever the beat clips pose: the faster
// the dragon turns, the further they are thrown toward the outside of the turn; flying
// straight, they settle back to the clips' own pose. The bend is laid on after the animator
// has posed the parts each frame, so the clips keep beating under it.
class DragonSway : public ef::ComponentOf<DragonSway> {
  public:
    struct Joint {
        std::string path;  // child of the dragon, as the clips name it
        float share = 0;   // of the sway angle; below 0 bends it the other way (a part ahead)
    };
    // The head points ahead, so its outside is the opposite turn of the tail's.
    std::array<Joint, 3> joints{{{"Head", -0.7f}, {"Tail", 0.6f}, {"Tail/TailTip", 0.9f}}};
    float degreesPerTurn = 0.35f;  // sway degrees per degree a second of turning
    float maxDegrees = 22;
    float settleSeconds = 0.3f;  // how fast the sway follows the turn

    DragonSway() = default;
    DragonSway(const DragonSway&) = default;
    ~DragonSway() override;

    void onEnable() override;
    void onDisable() override;
    // The sway angle now, degrees: above 0 on a turn to the right.
    float sway() const { return sway_; }

  private:
    friend class SwayLookAhead;
    struct Look {  // not copied: a clone joins on its own enable
        SwayLookAhead* system = nullptr;
        std::size_t index = 0;
        Look() = default;
        Look(const Look&) {}
        Look& operator=(const Look&) { return *this; }
    };

    ef::Routine follow();
    void bend();
    // Timing only: asks for what the next bend reads.
    void prefetchParts() const;

    struct Bent {
        ef::SceneObject* part = nullptr;
        ef::Quaternion written{1, 0, 0, 0};  // what this frame left; the animator's pose is under it
        ef::Quaternion pose{1, 0, 0, 0};
    };
    std::array<Bent, 3> bent_{};
    bool found_ = false;
    bool headed_ = false;
    float heading_ = 0;
    float sway_ = 0;
    Look look_;
};
