#pragma once
#include "platform/engine/EngineSystem.hpp"

namespace ef {

// Delivers the rewarded-video SDK's queued events on the main thread once a frame, after the
// per-frame ticks, and plays a shown video on in real time.
class RewardedVideoPump : public EngineSystem {
  public:
    void afterTick() override;
    // Makes sure the current engine (if any) runs the pump.
    static void ensure();
};

}  // namespace ef
