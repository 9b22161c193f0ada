#pragma once

namespace ef {
class Scene;
class SceneObject;
}  // namespace ef

struct StoryStage;

// The menu scene's screens: splash, menu page with its exit panel and skip control, the shop
// page, the loading panel. Built after the story stage, whose actors the menu shows.
struct MenuPages {
    ef::SceneObject* splash = nullptr;
    ef::SceneObject* menuCanvas = nullptr;  // MainUI, StoryScript, the canvas's state machine
    ef::SceneObject* menuPage = nullptr;
    ef::SceneObject* exitPanel = nullptr;
    ef::SceneObject* skipStory = nullptr;
    ef::SceneObject* storyText = nullptr;
    ef::SceneObject* curtain = nullptr;
    ef::SceneObject* shopCanvas = nullptr;
    ef::SceneObject* shopPage = nullptr;
    ef::SceneObject* powerGunMarker = nullptr;
    ef::SceneObject* loadingPanel = nullptr;

    static MenuPages build(ef::Scene& scene, const StoryStage& stage);
};
