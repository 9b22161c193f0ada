#pragma once
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"

// The rotary zoom knob: dragging it down turns it from rest (350 degrees) toward 280 degrees,
// and each notch entered steps the scope's zoom by one.
class KnobMoving : public ef::ComponentOf<KnobMoving> {
  public:
    bool moveKnob = false;
    ef::Vector3 ip{0};
    std::vector<int> keys;
    int prevKey = 0;

    void onPointerDown() override;
    void onPointerUp() override;
    void onDisable() override { sequenceRunning_ = false; }  // its sequence ends with the object

    void zooming(int i);
    void zoomingReduce(int i);

    // The pointer as the knob reads it (the first touch, else the mouse).
    static ef::Vector3 pointerPosition();

  private:
    ef::Routine knobSequence();
    bool enterNotch(int i);
    bool sequenceRunning_ = false;
};
