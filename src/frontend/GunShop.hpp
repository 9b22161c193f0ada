#pragma once
#include <memory>
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class Material;
class Text;
}  // namespace ef

// The shop page's finish browser: next and previous step through the rifle's finishes, every
// real change makes the rifle blink, and the finish's name stays under it.
class GunShop : public ef::ComponentOf<GunShop> {
  public:
    ef::Ref<ef::SceneObject> gunMeshObject;
    ef::Ref<ef::SceneObject> Gun;
    std::vector<std::shared_ptr<ef::Material>> gunMaterials;
    int currentValue = 0;
    ef::Ref<ef::SceneObject> nextButton;
    ef::Ref<ef::SceneObject> prevButton;
    // Names the finish on show (the tints are light, so a change needs its word too); optional.
    ef::Ref<ef::Text> finishName;

    void awake() override;

    void nextGun();
    void previousGun();

  private:
    ef::Routine gunChange();
    void applyFinish();
    void showName();
};
