#include "shooting/KnobMoving.hpp"
void KnobMoving::onPointerDown() {}
void KnobMoving::onPointerUp() {}
void KnobMoving::zooming(int) {}
void KnobMoving::zoomingReduce(int) {}
ef::Vector3 KnobMoving::pointerPosition() { return ef::Vector3(0); }
ef::Routine KnobMoving::knobSequence() { co_return; }
bool KnobMoving::enterNotch(int) { return false; }
