#include "shooting/TouchScreenVal.hpp"
TouchScreenVal::TouchScreenVal(ef::Rect area, TouchPosition position) : Position(position), ButtonArea(area) {}
void TouchScreenVal::Initial() {}
void TouchScreenVal::Refresh() {}
bool TouchScreenVal::OnTouchPress() { return false; }
bool TouchScreenVal::OnTouchRelease() { return false; }
ef::Vector2 TouchScreenVal::OnDragDirection(bool) { return ef::Vector2(0); }
ef::Vector2 TouchScreenVal::OnTouchDirection(bool) { return ef::Vector2(0); }
void TouchScreenVal::Draw() {}
ef::Vector2 TouchScreenVal::topLeftPoint(ef::Vector2 p) { return p; }
