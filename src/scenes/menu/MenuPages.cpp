#include "scenes/menu/MenuPages.hpp"

#include <string>

#include "frontend/GunShop.hpp"
#include "frontend/Loading.hpp"
#include "frontend/LoadingRotate.hpp"
#include "frontend/MainUI.hpp"
#include "frontend/NewGame.hpp"
#include "frontend/OptionsPanel.hpp"
#include "frontend/PowerGun.hpp"
#include "frontend/StoryScript.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/device/Device.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasInputReceiver.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "scenes/menu/MenuTexts.hpp"
#include "scenes/menu/MenuUiKit.hpp"
#include "scenes/menu/OptionsPage.hpp"
#include "scenes/menu/SoundSwitchIcon.hpp"
#include "scenes/menu/StoryStage.hpp"

namespace {

using Kit = MenuUiKit;
using ef::Ref;
using ef::SceneObject;

std::string str(std::string_view s) { return std::string(s); }

void setShown(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

SceneObject& buildSplash(ef::Scene& scene) {
    SceneObject& splash = Kit::canvas(scene, "SplashCanvas", 100);
    Kit::cover(scene, splash, "SplashBackground", Kit::kNight);
    Kit::label(scene, splash, "SplashTitle", str(MenuTexts::kTitle), {0.5f, 0.5f}, {0, 40}, {900, 140}, 110,
               Kit::kEmber, ef::TextAnchor::MiddleCenter)
        .bold = true;
    Kit::label(scene, splash, "SplashLine", str(MenuTexts::kSplash), {0.5f, 0.5f}, {0, -70}, {900, 50}, 30,
               Kit::kAsh, ef::TextAnchor::MiddleCenter);
    return splash;
}

// The story's words stay over the curtain: the black band closing on the first shot frames its
// last sentence instead of cutting it off (later children draw on top).
void keepStoryOverCurtain(SceneObject& canvas, SceneObject& story) {
    story.setParent(nullptr, false);
    story.setParent(&canvas, false);
}
// The menu page's buttons whose panels come later.
struct PageButtons {
    ef::Button& shop;
    ef::Button& exit;
};

// The pages, in the order they are made.
SceneObject& buildMenuCanvas(ef::Scene& scene, MenuPages& pages);
PageButtons buildMenuPage(ef::Scene& scene, MenuPages& pages, SceneObject& canvas,
                          const Ref<MainUI>& menuRef);
void buildExitPanel(ef::Scene& scene, MenuPages& pages, SceneObject& canvas, const Ref<MainUI>& menuRef,
                    ef::Button& exit);
ef::Button& buildStoryControls(ef::Scene& scene, MenuPages& pages, SceneObject& canvas);
void buildShop(ef::Scene& scene, MenuPages& pages, const StoryStage& stage, const Ref<MainUI>& menuRef,
               ef::Button& shop);
void buildLoadingPanel(ef::Scene& scene, MenuPages& pages, ef::Button& skip);

}  // namespace

MenuPages MenuPages::build(ef::Scene& scene, const StoryStage& stage) {
    MenuPages pages;
    pages.splash = &buildSplash(scene);
    SceneObject& canvas = buildMenuCanvas(scene, pages);
    const Ref<MainUI> menuRef(canvas.getComponent<MainUI>());
    const PageButtons buttons = buildMenuPage(scene, pages, canvas, menuRef);
    buildExitPanel(scene, pages, canvas, menuRef, buttons.exit);
    ef::Button& skip = buildStoryControls(scene, pages, canvas);
    buildShop(scene, pages, stage, menuRef, buttons.shop);
    buildLoadingPanel(scene, pages, skip);
    return pages;
}

namespace {

// The menu canvas: the menu, its story and the canvas's own timeline.
SceneObject& buildMenuCanvas(ef::Scene& scene, MenuPages& pages) {
    SceneObject& canvas = Kit::canvas(scene, "MenuCanvas", 10);
    pages.menuCanvas = &canvas;
    canvas.addComponent<ef::CanvasInputReceiver>();
    canvas.addComponent<MainUI>();
    StoryScript& story = canvas.addComponent<StoryScript>();
    story.setEnabled(false);  // the play button enables it

    Kit::label(scene, canvas, "HelpTypingText", "", {0.5f, 0.0f}, {0, 60}, {1000, 200}, 34, Kit::kAsh,
               ef::TextAnchor::UpperLeft);
    pages.storyText = canvas.findChild("HelpTypingText");
    return canvas;
}

// The menu page ("background" of the menu).
PageButtons buildMenuPage(ef::Scene& scene, MenuPages& pages, SceneObject& canvas,
                          const Ref<MainUI>& menuRef) {
    SceneObject& page = scene.createObject("MenuPage", &canvas);
    page.addComponent<ef::RectTransform>().stretch();
    pages.menuPage = &page;
    Kit::label(scene, page, "Title", str(MenuTexts::kTitle), {0.5f, 1.0f}, {0, -60}, {900, 130}, 100,
               Kit::kEmber, ef::TextAnchor::MiddleCenter)
        .bold = true;
    Kit::label(scene, page, "Tagline", str(MenuTexts::kTagline), {0.5f, 1.0f}, {0, -185}, {900, 50}, 34,
               Kit::kAsh, ef::TextAnchor::MiddleCenter);

    ef::Button& play =
        Kit::button(scene, page, "playButton", "PLAY", {0.5f, 0.5f}, {0, -20}, {320, 110}, Kit::kEmber);
    play.focusFirst = true;
    Kit::setIcon(play, ef::UiIcon::Play, ef::IconPlacement::Left);
    NewGame& pulse = play.object().addComponent<NewGame>();
    pulse.rotateAxis = 'z';  // a one-letter literal trips a false -Wrestrict in GCC 12
    pulse.rotateAngle = 6;
    pulse.rotateSpeed = 1.2f;
    pulse.scaleSpeed = 1.6f;
    pulse.myDelay = 0.5f;
    const Ref<SceneObject> pageRef(page);
    play.onClick.addListener([menuRef, pageRef] {
        if (!menuRef) return;
        // The page goes so the story has the screen, and play cannot be pressed twice.
        setShown(pageRef, false);
        menuRef->playButtonClicked();
    });

    // The row of smaller buttons keeps to the bottom edge, over the catalogue strip, so a short
    // wide screen does not push it into the play button.
    ef::Button& shop =
        Kit::button(scene, page, "shopButton", "SHOP", {0.5f, 0.0f}, {-250, 145}, {220, 80}, Kit::kCharcoal);

    ef::Button& sound =
        Kit::button(scene, page, "soundButton", "SOUND", {0.5f, 0.0f}, {0, 145}, {220, 80}, Kit::kCharcoal);
    Kit::setIcon(sound, ef::UiIcon::SoundOn, ef::IconPlacement::Left);
    // The switch's lamp under the caption, white when on and faded when off: the switch tints
    // this image, so the face keeps the colour of the row beside it.
    ef::Image& lamp =
        *Kit::box(scene, sound.object(), "soundButtonLamp", {0.5f, 0.0f}, {32, 9}, {110, 7}, {1, 1, 1, 1})
             .getComponent<ef::Image>();
    lamp.raycastTarget = false;
    const Ref<SoundSwitchIcon> soundIcon(sound.object().addComponent<SoundSwitchIcon>());
    sound.onClick.addListener([menuRef, soundIcon] {
        if (menuRef) menuRef->SoundButtonClicked();
        if (soundIcon) soundIcon->refresh();
    });

    ef::Button& exit =
        Kit::button(scene, page, "exitButton", "EXIT", {0.5f, 0.0f}, {250, 145}, {220, 80}, Kit::kCharcoal);

    // An icon alone in the corner: the catalogue strip's own title says "MORE GAMES" beside it.
    ef::Button& more = Kit::button(scene, page, "moreGamesButton", "MORE GAMES", {1.0f, 0.0f}, {-24, 24},
                                   {100, 100}, Kit::kCharcoal);
    Kit::setIcon(more, ef::UiIcon::MoreGames);
    more.onClick.addListener([menuRef] {
        if (menuRef) menuRef->moreGamesButtonClicked();
        // The strip beside it asks again if it could not get its games; else a toast says what to expect.
        const std::string words = moreGamesPressed(ef::SceneManager::activeScene());
        if (!words.empty() && PowerGun::instance != nullptr) PowerGun::instance->makeToast(words);
    });
    // The options page opens over the menu page and closes back to it.
    OptionsPanel& options = OptionsPage::build(scene);
    const ef::Ref<OptionsPanel> optionsRef(options);
    ef::Button& optionsButton = Kit::button(scene, page, "optionsButton", "OPTIONS", {0.0f, 0.0f}, {20, 30},
                                            {250, 70}, Kit::kCharcoal);
    Kit::setIcon(optionsButton, ef::UiIcon::Options, ef::IconPlacement::Left);
    optionsButton.onClick.addListener([optionsRef] {
        if (optionsRef) optionsRef->open();
    });

    return {shop, exit};
}

// The exit panel, over the menu.
void buildExitPanel(ef::Scene& scene, MenuPages& pages, SceneObject& canvas, const Ref<MainUI>& menuRef,
                    ef::Button& exit) {
    SceneObject& exitPanel = Kit::cover(scene, canvas, "ExitPanel", {0, 0, 0, 0.6f});
    pages.exitPanel = &exitPanel;
    SceneObject& box =
        Kit::box(scene, exitPanel, "ExitBox", {0.5f, 0.5f}, {0, 0}, {640, 300}, Kit::kCharcoal);
    Kit::label(scene, box, "ExitQuestion", str(MenuTexts::kExitQuestion), {0.5f, 1.0f}, {0, -50}, {600, 100},
               34, Kit::kAsh, ef::TextAnchor::MiddleCenter);
    ef::Button& yes =
        Kit::button(scene, box, "exitYesButton", "YES", {0.5f, 0.0f}, {-130, 60}, {200, 80}, Kit::kEmber);
    yes.onClick.addListener([menuRef] {
        if (!menuRef) return;
        // Saved and asked to end first; on Android the quit plug-in then closes the activity.
        menuRef->quiteGame();
        if (ef::Device::isAndroid() && PowerGun::instance != nullptr) PowerGun::instance->QuitApplication();
    });
    ef::Button& no =
        Kit::button(scene, box, "exitNoButton", "NO", {0.5f, 0.0f}, {130, 60}, {200, 80}, Kit::kSlate);
    const Ref<SceneObject> exitRef(exitPanel);
    no.onClick.addListener([exitRef] { setShown(exitRef, false); });
    exit.onClick.addListener([exitRef] { setShown(exitRef, true); });
    exitPanel.setActive(false);
}

// The short intro's skip control (straight to the loading panel) and the curtain.
ef::Button& buildStoryControls(ef::Scene& scene, MenuPages& pages, SceneObject& canvas) {
    ef::Button& skip =
        Kit::button(scene, canvas, "skipStory", "SKIP", {1.0f, 1.0f}, {-30, -30}, {200, 70}, Kit::kCharcoal);
    Kit::setIcon(skip, ef::UiIcon::Next, ef::IconPlacement::Left);
    pages.skipStory = &skip.object();
    skip.object().setActive(false);

    // The curtain the canvas's timeline closes and opens between the story's shots.
    SceneObject& curtain = Kit::cover(scene, canvas, "Curtain", Kit::kNight);
    curtain.getComponent<ef::Image>()->raycastTarget = false;
    curtain.transform().localScale = {1, 0, 1};
    pages.curtain = &curtain;
    keepStoryOverCurtain(canvas, *pages.storyText);
    return skip;
}

// The shop: its own canvas, so it takes taps while the menu's are off.
void buildShop(ef::Scene& scene, MenuPages& pages, const StoryStage& stage, const Ref<MainUI>& menuRef,
               ef::Button& shop) {
    const Ref<SceneObject> pageRef(pages.menuPage);
    SceneObject& shopCanvas = Kit::canvas(scene, "ShopCanvas", 20);
    pages.shopCanvas = &shopCanvas;
    shopCanvas.addComponent<ef::CanvasInputReceiver>();
    PowerGun& powerGun = shopCanvas.addComponent<PowerGun>();
    powerGun.DisableGun = stage.rifleDisplay;

    SceneObject& shopPage = scene.createObject("ShopPage", &shopCanvas);
    shopPage.addComponent<ef::RectTransform>().stretch();
    pages.shopPage = &shopPage;
    Kit::label(scene, shopPage, "ShopTitle", str(MenuTexts::kShopTitle), {0.5f, 1.0f}, {0, -60}, {700, 100},
               70, Kit::kEmber, ef::TextAnchor::MiddleCenter)
        .bold = true;
    Kit::label(scene, shopPage, "ShopHelp", str(MenuTexts::kShopHelp), {0.5f, 0.0f}, {0, 150}, {900, 50}, 30,
               Kit::kAsh, ef::TextAnchor::MiddleCenter);
    ef::Button& prev =
        Kit::button(scene, shopPage, "prevButton", "<", {0.0f, 0.5f}, {60, 0}, {110, 110}, Kit::kCharcoal);
    Kit::setIcon(prev, ef::UiIcon::Previous);
    ef::Button& next =
        Kit::button(scene, shopPage, "nextButton", ">", {1.0f, 0.5f}, {-60, 0}, {110, 110}, Kit::kCharcoal);
    Kit::setIcon(next, ef::UiIcon::Next);
    ef::Button& back = Kit::button(scene, shopPage, "shopBackButton", "BACK", {0.0f, 1.0f}, {30, -30},
                                   {200, 70}, Kit::kCharcoal);
    Kit::setIcon(back, ef::UiIcon::Back, ef::IconPlacement::Left);
    SceneObject& marker = Kit::box(scene, shopPage, "buySuccessButton", {0.5f, 0.0f}, {0, 60}, {760, 70},
                                   {0.20f, 0.42f, 0.22f, 0.95f});
    Kit::label(scene, marker, "PowerGunLabel", str(MenuTexts::kPowerGun), {0.5f, 0.5f}, {0, 0}, {740, 60}, 28,
               {1, 0.95f, 0.75f, 1}, ef::TextAnchor::MiddleCenter);
    marker.setActive(false);
    pages.powerGunMarker = &marker;

    // The finish's name, between the rifle and the help line.
    ef::Text& finishName = Kit::label(scene, shopPage, "ShopFinishName", "", {0.5f, 0.0f}, {0, 215},
                                      {600, 60}, 40, Kit::kEmber, ef::TextAnchor::MiddleCenter);
    finishName.bold = true;

    GunShop& gunShop = shopPage.addComponent<GunShop>();
    gunShop.finishName = ef::Ref<ef::Text>(finishName);
    gunShop.gunMeshObject = stage.rifleBody;
    gunShop.Gun = stage.rifle;
    gunShop.gunMaterials = stage.finishes;
    gunShop.nextButton = &next.object();
    gunShop.prevButton = &prev.object();
    const Ref<GunShop> shopRef(gunShop);
    next.onClick.addListener([shopRef] {
        if (shopRef) shopRef->nextGun();
    });
    prev.onClick.addListener([shopRef] {
        if (shopRef) shopRef->previousGun();
    });

    const Ref<SceneObject> shopPageRef(shopPage);
    const Ref<SceneObject> secondCamera(stage.secondCamera);
    shop.onClick.addListener([menuRef, shopPageRef, secondCamera, pageRef] {
        setShown(shopPageRef, true);
        setShown(secondCamera, true);
        setShown(pageRef, false);
        if (menuRef) menuRef->shopButtonClicked();
    });
    back.onClick.addListener([menuRef, shopPageRef, secondCamera, pageRef] {
        setShown(shopPageRef, false);
        setShown(pageRef, true);
        setShown(secondCamera, false);
        if (menuRef) menuRef->shopBackButtonClicked();
    });
    shopPage.setActive(false);
}

void buildLoadingPanel(ef::Scene& scene, MenuPages& pages, ef::Button& skip) {
    SceneObject& loading = Kit::canvas(scene, "LoadingPanel", 50);
    pages.loadingPanel = &loading;
    Kit::cover(scene, loading, "LoadingBackground", {0.05f, 0.04f, 0.04f, 0.96f});
    Kit::label(scene, loading, "LoadingTitle", str(MenuTexts::kTitle), {0.5f, 0.5f}, {0, 180}, {900, 120}, 90,
               Kit::kEmber, ef::TextAnchor::MiddleCenter)
        .bold = true;
    SceneObject& barBack = Kit::box(scene, loading, "LoadingBarBack", {0.5f, 0.5f}, {0, -20}, {800, 34},
                                    {0.18f, 0.16f, 0.15f, 1});
    SceneObject& bar = Kit::cover(scene, barBack, "LoadingBar", Kit::kEmber);
    ef::Image& fill = *bar.getComponent<ef::Image>();
    fill.type = ef::ImageType::Filled;
    fill.fillMethod = ef::FillMethod::Horizontal;
    fill.fillAmount = 0;
    ef::Text& line = Kit::label(scene, loading, "LoadingLine", "", {0.5f, 0.5f}, {0, -90}, {800, 50}, 32,
                                Kit::kAsh, ef::TextAnchor::MiddleLeft);
    Kit::label(scene, loading, "LoadingHelp", str(MenuTexts::kLoadingHelp), {0.5f, 0.0f}, {0, 80}, {1000, 50},
               28, {0.6f, 0.58f, 0.55f, 1}, ef::TextAnchor::MiddleCenter);
    // A turning arrow, drawn as an icon alone: the renderer turns it with its object. It sits
    // just past the bar's end, so it reads as the bar's own at every screen shape.
    SceneObject& spinner =
        Kit::box(scene, barBack, "Spinner", {1.0f, 0.5f}, {20 + 70, 0}, {70, 70}, {0, 0, 0, 0});
    ef::Image& spinnerLook = *spinner.getComponent<ef::Image>();
    spinnerLook.icon = ef::UiIcon::Restart;
    spinnerLook.iconColor = Kit::kEmber;
    spinnerLook.raycastTarget = false;
    spinner.addComponent<LoadingRotate>();
    Loading& loader = loading.addComponent<Loading>();
    loader.loadingfill = fill;
    loader.loadingText = str(MenuTexts::kLoadingLine);
    loader.loadingTextObject = line;
    loading.setActive(false);

    const Ref<SceneObject> loadingRef(loading);
    const Ref<SceneObject> skipRef(skip.object());
    skip.onClick.addListener([loadingRef, skipRef] {
        setShown(skipRef, false);
        setShown(loadingRef, true);
    });
}

}  // namespace
