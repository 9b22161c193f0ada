/*
 * Puts the menu scene together and connects its parts. The stage and the pages are built first,
 * then their cameras, heroes, dragons, panels and sounds are handed to the menu and story
 * components on the menu canvas. The canvas also gets a timeline that scales a curtain, and the
 * heroes receive it together with the loading panel. The order matters, because later steps look
 * up components and children that earlier ones created.
 */
#include <string>

#include "frontend/BarbarianLoading.hpp"
#include "frontend/GameStartup.hpp"
#include "frontend/MainUI.hpp"
#include "frontend/StoryScript.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/menu/MenuPages.hpp"
#include "scenes/menu/MenuScene.hpp"
#include "scenes/menu/MenuTexts.hpp"
#include "scenes/menu/MenuTimeline.hpp"
#include "scenes/menu/StoryStage.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace {

// The menu canvas's timeline: when the first hero is at his spot the screen closes, the second
// shot begins, and the screen opens on it.
void addCanvasTimeline(ef::SceneObject& canvas) {
    namespace T = MenuTimeline;
    ef::Animator& anim = canvas.addComponent<ef::Animator>();
    auto close = ef::AnimationClip::make("StoryEnd", T::kStoryEndClip);
    // Only the vertical scale changes, from 0 (no height) to 1 (full cover).
    close->scale("Curtain", 0, {1, 0, 1}).scale("Curtain", T::kStoryEndClip, {1, 1, 1});
    // Set at a fixed second, not at a share of the clip, so changing kStoryEndClip does not move
    // it.
    close->event(1.0f, "playSecondClip");
    auto open = ef::AnimationClip::make("MakeScreenVisible", T::kScreenOpenClip);
    // Starts from the full cover on which StoryEnd finishes, so the change of state does not show
    // as a jump.
    open->scale("Curtain", 0, {1, 1, 1}).scale("Curtain", T::kScreenOpenClip, {1, 0, 1});
    // A looping clip without tracks: the canvas rests here, moving nothing, until State becomes 1.
    anim.addState("Menu", ef::AnimationClip::make("MenuStill", 1, true));
    anim.addState("StoryEnd", close);
    anim.addState("MakeScreenVisible", open);
    // From the menu only: the screen opens once and stays open.
    anim.addTransition("Menu", "StoryEnd", ef::AnimatorCondition::equals("State", 1), 0);
}

}  // namespace

void buildMenuFrontEnd(ef::Scene& scene) {
    // First, so that nothing is shown before the splash is taken down.
    ef::SceneObject& startup = scene.createObject("GameStartup");
    GameStartup& gs = startup.addComponent<GameStartup>();
    gs.GameUnitId = ef::Settings::current().adAppId;

    // The stage comes before the pages, since the shop page takes its rifle, finishes and second
    // camera.
    const StoryStage stage = StoryStage::build(scene);
    const MenuPages pages = MenuPages::build(scene, stage);
    // The startup object is made before the splash exists, so it gets its canvas only here.
    gs.LoadingCanvas = pages.splash;

    ef::SceneObject& canvas = *pages.menuCanvas;
    addCanvasTimeline(canvas);
    ef::AudioSource& click = canvas.addComponent<ef::AudioSource>();
    // A separate source on a child object, so typing sounds do not share the one used for button
    // clicks.
    ef::SceneObject& keys = scene.createObject("KeyboardSound", &canvas);
    ef::AudioSource& keySource = keys.addComponent<ef::AudioSource>();

    // MainUI and StoryScript were added to the canvas by MenuPages::build; here they are only
    // looked up and filled in.
    MainUI& menu = *canvas.getComponent<MainUI>();
    // Found by object name and used without a check, so renaming soundButton, soundButtonLamp or
    // playButton in the page builder means changing these lookups too.
    ef::SceneObject* soundButton = pages.menuPage->findChild("soundButton");
    menu.soundButtonImage = soundButton->findChild("soundButtonLamp")->getComponent<ef::Image>();
    menu.soundButton = soundButton;
    // This assignment replaces the whole list, so it has to come before the stage's sources are
    // appended.
    menu.gameAudioSources = {&click, &keySource};
    for (ef::AudioSource* s : stage.audioSources) menu.gameAudioSources.emplace_back(s);
    menu.exitPanel = pages.exitPanel;
    menu.background = pages.menuPage;
    menu.canvasAudioSource = click;
    menu.buttonClickSound = GameSounds::get(GameSounds::kClick);
    menu.loadingPanel = pages.loadingPanel;
    menu.PurchasePanel = pages.shopPage;
    menu.SecondCamera = stage.secondCamera;
    menu.hero1 = stage.hero1;
    menu.hero2 = stage.hero2;
    menu.loadingCamera = stage.loadingCamera;
    menu.mainhero = stage.mainHero;
    menu.goldenDragon = stage.goldenDragon;
    menu.blueDragon = stage.blueDragon;
    menu.skipStory = pages.skipStory;
    // In spite of the field's name this is a plain box with a label, built hidden on the shop
    // page.
    menu.buySuccessButton = pages.powerGunMarker;
    menu.newGameButton = pages.menuPage->findChild("playButton")->getComponent<ef::Button>();

    // The story component is still disabled at this point, so its fields are filled before the
    // play button can start it.
    StoryScript& story = *canvas.getComponent<StoryScript>();
    story.stroyTextObject = pages.storyText->getComponent<ef::Text>();
    story.storyText = std::string(MenuTexts::kStory);
    story.keyboardButton = GameSounds::get(GameSounds::kKeyClick);
    story.keyboardAudioSource = keySource;
    story.mainCamera = stage.mainCamera;
    story.attackCamera = stage.attackCamera;
    // The same object whose text component was given above, this time as a whole object.
    story.HelpTypingText = pages.storyText;
    story.mainHero = stage.mainHero;
    story.dragon = stage.blueDragon;
    story.goldenDragon = stage.goldenDragon;
    for (ef::SceneObject* fire : stage.houseFires) story.houseFires.emplace_back(fire);

    // Relies on addCanvasTimeline having run. All three heroes share this one animator, so a State
    // set through any of them acts on the same curtain.
    ef::Animator* canvasTimeline = canvas.getComponent<ef::Animator>();
    for (ef::SceneObject* h : {stage.hero1, stage.hero2, stage.mainHero}) {
        BarbarianLoading& hero = *h->getComponent<BarbarianLoading>();
        hero.canvasAnimator = canvasTimeline;
        hero.loadingPanel = pages.loadingPanel;
    }
}
