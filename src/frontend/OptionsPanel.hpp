#pragma once
#include <vector>

#include "match/GameOptions.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Button;
class SceneObject;
class Slider;
class Toggle;
}  // namespace ef

// The options page over the menu or the pause panel: opening shows the stored values, every
// change is stored at once, and the back key or the Back control closes it, leaving what was
// under it as it was (a paused match stays paused, the pad's focus back on the button that
// opened the page).
class OptionsPanel : public ef::ComponentOf<OptionsPanel> {
  public:
    struct Row {
        GameOptions::Item item = GameOptions::Item::LookSensitivity;
        ef::Ref<ef::Slider> slider;
        ef::Ref<ef::Toggle> toggle;
    };
    static OptionsPanel* instance;
    ef::Ref<ef::SceneObject> page;
    std::vector<Row> rows;
    ef::Ref<ef::Button> opener;  // had the pad's focus when the page opened; gets it back

    void open();
    void close();
    bool isOpen() const;
    // Puts the stored values on the controls.
    void refresh();

    void awake() override;
    void update() override;
    void onDestroy() override;
};
