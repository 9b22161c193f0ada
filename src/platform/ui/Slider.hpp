#pragma once
#include <functional>
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {

class Image;
class Text;

// A horizontal slider on its object's RectTransform (the object also carries the Button that
// makes it tappable and focusable). A finger that goes down on it sets the value from where it
// is along the rect, and keeps setting it while it is held; stepBy moves by whole steps (keys,
// the pad). The value is snapped to `step` from `minValue`; `fill` shows where it stands and
// `valueText` shows it as a number.
class Slider : public ComponentOf<Slider> {
  public:
    float minValue = 0;
    float maxValue = 1;
    float step = 0;  // 0: any value
    Ref<Image> fill;
    Ref<Text> valueText;
    std::function<std::string(float)> format;   // how valueText shows the value
    std::function<void(float)> onValueChanged;  // runs when the value changes by the player

    float value() const { return value_; }
    // Sets without telling onValueChanged (the page showing a stored value).
    void setValueWithoutNotify(float v);
    void setValue(float v);
    void stepBy(int steps);
    float normalized() const;

    void update() override;

  private:
    float snap(float v) const;
    void refresh();
    float value_ = 0;
    int finger_ = -1;  // the finger dragging it, -1 when none
};

}  // namespace ef
