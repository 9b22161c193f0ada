#pragma once
#include <vector>

#include "platform/engine/EngineSystem.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

// Pointer down/up on colliders: a press that is not on a UI button casts a ray from the main
// camera; the struck object's components hear onPointerDown, and the same object hears
// onPointerUp when that finger lifts, wherever it is then.
class PointerColliderSystem : public EngineSystem {
  public:
    PointerColliderSystem() { order = 10; }  // after the UI has taken its taps
    void inputEvents() override;

  private:
    struct Press {
        int finger;
        Ref<SceneObject> object;
    };
    std::vector<Press> presses_;
};

}  // namespace ef
