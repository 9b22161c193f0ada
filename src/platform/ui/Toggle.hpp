#pragma once
#include <functional>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class Text;

// An on/off control: its Button's clicks flip it.
class Toggle : public ComponentOf<Toggle> {
  public:
    Ref<Text> valueText;  // shows "ON" or "OFF"
    std::function<void(bool)> onValueChanged;

    bool isOn() const { return on_; }
    void setIsOnWithoutNotify(bool on);
    void setIsOn(bool on);

    void awake() override;

  private:
    void refresh();
    bool on_ = false;
};

}  // namespace ef
