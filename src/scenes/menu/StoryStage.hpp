#pragma once
#include <memory>
#include <vector>

namespace ef {
class Scene;
class SceneObject;
class AudioSource;
struct Material;
}  // namespace ef

// The menu scene's 3D stage: the village the story plays in, its cameras and their clips, the
// heroes and dragons of the two intros, and the shop's rifle display. Everything the menu shows
// later starts hidden.
struct StoryStage {
    ef::SceneObject* mainCamera = nullptr;     // first shot (and the menu's backdrop)
    ef::SceneObject* attackCamera = nullptr;   // second shot
    ef::SceneObject* loadingCamera = nullptr;  // short intro and the closing shot
    ef::SceneObject* secondCamera = nullptr;   // shows the shop's rifle

    ef::SceneObject* rifleDisplay = nullptr;
    ef::SceneObject* rifle = nullptr;      // blinks on a change of finish
    ef::SceneObject* rifleBody = nullptr;  // wears the finish
    std::vector<std::shared_ptr<ef::Material>> finishes;

    ef::SceneObject* hero1 = nullptr;
    ef::SceneObject* hero2 = nullptr;
    ef::SceneObject* mainHero = nullptr;
    ef::SceneObject* blueDragon = nullptr;
    ef::SceneObject* goldenDragon = nullptr;
    std::vector<ef::SceneObject*> houseFires;

    // Every source of the stage, for the sound switch.
    std::vector<ef::AudioSource*> audioSources;

    static StoryStage build(ef::Scene& scene);
};
