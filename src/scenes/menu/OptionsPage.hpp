#pragma once
#include <functional>

namespace ef {
class Scene;
class SceneObject;
}  // namespace ef
class OptionsPanel;

// The options page, built into the menu scene and the game scene alike: a canvas above every
// other panel with a slider or toggle per option, its value as a number beside it, and Back.
// `onClick` is the scene's button sound.
struct OptionsPage {
    static OptionsPanel& build(ef::Scene& scene, const std::function<void()>& onClick);
    static constexpr int kSortingOrder = 60;
};
