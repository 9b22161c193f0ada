#pragma once
#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Camera;
}

// Keeps a control that hangs in front of a camera (the zoom knob) at the same place and size on
// the screen while the camera's field of view zooms: its local offset and scale across the view
// follow the tangent of the half angle.
class CameraFixedPlacement : public ef::ComponentOf<CameraFixedPlacement> {
  public:
    ef::Ref<ef::Camera> camera;       // the parent camera
    float referenceFieldOfView = 60;  // the field of view the placement below was made for
    ef::Vector3 restPosition{0};      // local position at the reference field of view
    ef::Vector3 restScale{1};         // local scale at the reference field of view
    // -1 or 1: the control keeps its gap to the left or right screen edge at every aspect
    // (measured at referenceAspect), so a narrow screen does not push it off; 0: placed as is.
    float edgeAnchor = 0;
    float referenceAspect = 16.0f / 9.0f;

    void awake() override;
    void update() override;
    // Brings the object in line with the camera's field of view now.
    void place();
};
