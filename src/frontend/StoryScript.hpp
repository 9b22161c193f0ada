#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class Text;
class AudioSource;
}  // namespace ef

// The intro story: types the story text with a key click per letter, switches to the second
// shot when the scene's timeline says so, and sets the village's houses alight. Starts disabled;
// the main menu enables it when play is pressed.
class StoryScript : public ef::ComponentOf<StoryScript> {
  public:
    ef::Ref<ef::Text> stroyTextObject;
    std::string storyText;
    ef::AudioClipPtr keyboardButton;
    ef::Ref<ef::AudioSource> keyboardAudioSource;
    ef::Ref<ef::SceneObject> mainCamera;
    ef::Ref<ef::SceneObject> attackCamera;
    ef::Ref<ef::SceneObject> HelpTypingText;
    ef::Ref<ef::SceneObject> mainHero;
    ef::Ref<ef::SceneObject> dragon;
    ef::Ref<ef::SceneObject> goldenDragon;
    std::vector<ef::Ref<ef::SceneObject>> houseFires;
    static StoryScript* instance;  // the most recently created
    bool startStory = false;

    void start() override;
    void onDestroy() override;
    bool onMessage(std::string_view name, const ef::MessageArg& arg) override;

    void keyClickSound();
    void playSecondClip();
    void starthouseFires();

  private:
    ef::Routine AnimateText();
};
