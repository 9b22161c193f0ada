#pragma once
#include <string>

#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Image;
class Text;
}  // namespace ef

// The loading panel: fills the bar in four steps and switches to the game scene eight seconds
// after it is shown, while the loading line is typed out with a key click per letter.
class Loading : public ef::ComponentOf<Loading> {
  public:
    ef::Ref<ef::Image> loadingfill;
    std::string loadingText;
    ef::Ref<ef::Text> loadingTextObject;

    void awake() override;

  private:
    ef::Routine loadScene();
    ef::Routine AnimateText();
};
