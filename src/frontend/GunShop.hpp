#pragma once
#include <memory>
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class Material;
}  // namespace ef

// The shop page's finish browser: next and previous step through the rifle's finishes, and every
// real change makes the rifle blink.
class GunShop : public ef::ComponentOf<GunShop> {
  public:
    ef::Ref<ef::SceneObject> gunMeshObject;
    ef::Ref<ef::SceneObject> Gun;
    std::vector<std::shared_ptr<ef::Material>> gunMaterials;
    int currentValue = 0;
    ef::Ref<ef::SceneObject> nextButton;
    ef::Ref<ef::SceneObject> prevButton;

    void awake() override;

    void nextGun();
    void previousGun();

  private:
    ef::Routine gunChange();
    void applyFinish();
};
