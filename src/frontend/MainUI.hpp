#pragma once
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
class Image;
class AudioSource;
class Button;
}  // namespace ef

// The main menu of the menu scene: first-run values, the sound switch, the back key with the
// exit panel and the shop, play (full story the first time, short intro later), quitting.
class MainUI : public ef::ComponentOf<MainUI> {
  public:
    ef::Ref<ef::Image> soundButtonImage;
    std::vector<ef::Ref<ef::AudioSource>> gameAudioSources;
    ef::Ref<ef::SceneObject> exitPanel;
    ef::Ref<ef::SceneObject> background;
    static MainUI* instance;
    ef::Ref<ef::AudioSource> canvasAudioSource;
    ef::AudioClipPtr buttonClickSound;
    ef::Ref<ef::SceneObject> soundButton;
    bool loading = false;
    ef::Ref<ef::SceneObject> loadingPanel;
    ef::Ref<ef::SceneObject> PurchasePanel;
    ef::Ref<ef::SceneObject> SecondCamera;
    ef::Ref<ef::SceneObject> hero1;
    ef::Ref<ef::SceneObject> hero2;
    ef::Ref<ef::SceneObject> loadingCamera;
    ef::Ref<ef::SceneObject> mainhero;
    ef::Ref<ef::SceneObject> goldenDragon;
    ef::Ref<ef::SceneObject> blueDragon;
    ef::Ref<ef::SceneObject> skipStory;
    ef::Ref<ef::SceneObject> buySuccessButton;
    ef::Ref<ef::Button> newGameButton;

    void awake() override;
    void update() override;
    void onDestroy() override;

    void manageSoundImage(int status);
    void SoundButtonClicked();
    void playButtonClicked();
    void playClip1();
    void playClip2();
    void shopButtonClicked();
    void shopBackButtonClicked();
    void quiteGame();
    void makeButtonClickSound();
    void moreGamesButtonClicked();
    void newGameButtonClick(ef::Button& newGameButton);

  private:
    void setMenuTouches(bool on);
};
