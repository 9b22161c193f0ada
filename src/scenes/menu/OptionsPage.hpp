#pragma once

namespace ef {
class Scene;
class SceneObject;
}  // namespace ef
class OptionsPanel;

// The options page, built into the menu scene and the game scene alike: a canvas above every
// other panel with a slider or toggle per option, its value as a number beside it, and Back.
struct OptionsPage {
    static OptionsPanel& build(ef::Scene& scene);
    static constexpr int kSortingOrder = 60;
};
