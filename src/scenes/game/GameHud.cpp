#include <memory>
#include <string>

#include "frontend/OptionsPanel.hpp"
#include "match/AS_Environment.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/MatchAutoPause.hpp"
#include "match/Score.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/render/Material.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toast.hpp"
#include "scenes/game/GameHudKit.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "scenes/game/GameScene.hpp"
#include "scenes/game/HiddenWhenCovered.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "scenes/menu/OptionsPage.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/PadMatchControls.hpp"

using K = GameHudKit;
using ef::Color;
using ef::Vector2;

namespace {

std::function<void()> onManager(const ef::Ref<GameManager>& gm, void (GameManager::*op)()) {
    return [gm, op] {
        if (gm) (gm.get()->*op)();
    };
}

std::function<void()> onHud(const ef::Ref<GameUI>& ui, void (GameUI::*op)()) {
    return [ui, op] {
        if (ui) (ui.get()->*op)();
    };
}

std::function<void()> hideObject(const ef::Ref<ef::SceneObject>& o) {
    return [o] {
        if (o) o->setActive(false);
    };
}

std::function<void()> showObject(const ef::Ref<ef::SceneObject>& o) {
    return [o] {
        if (o) o->setActive(true);
    };
}

std::function<void()> both(std::function<void()> a, std::function<void()> b) {
    return [a = std::move(a), b = std::move(b)] {
        a();
        b();
    };
}

// The "+N" pop-up: springs up from the score board's side and, at the end of its clip, hands
// the new score to the HUD (the Score component hides the pop-up).
void animateScorePopup(ef::SceneObject& popup) {
    auto pop = ef::AnimationClip::make("ScorePop", 0.8f);
    pop->scale("", 0.0f, {0.4f, 0.4f, 1}).scale("", 0.15f, {1.3f, 1.3f, 1}).scale("", 0.3f, {1, 1, 1});
    pop->event(1.0f, "increaseScore");
    auto& anim = popup.addComponent<ef::Animator>();
    anim.addState("Idle", nullptr);
    anim.addState("Pop", pop);
    anim.addTransition("Idle", "Pop", "Set", 0.0f);
}

// The blood flash: hidden (scaled to nothing) at "State" 0, over the whole view at 1.
void animateBlood(ef::SceneObject& blood) {
    auto hidden = ef::AnimationClip::make("BloodHidden", 1.0f, true);
    hidden->scale("", 0.0f, {0, 0, 0});
    auto flash = ef::AnimationClip::make("BloodFlash", 0.2f, true);
    flash->scale("", 0.0f, {1, 1, 1});
    auto& anim = blood.addComponent<ef::Animator>();
    anim.addState("Idle", hidden);
    anim.addState("Flash", flash);
    anim.addTransition(std::string(ef::Animator::kAnyState), "Flash",
                       ef::AnimatorCondition::equals("State", 1), 0.0f);
    anim.addTransition(std::string(ef::Animator::kAnyState), "Idle",
                       ef::AnimatorCondition::equals("State", 0), 0.0f);
    blood.transform().localScale = {0, 0, 0};
}

ef::SceneObject& centredPanel(ef::Scene& scene, ef::SceneObject& cover, const std::string& name, Vector2 size,
                              const std::string& title, Vector2 at = {0, 0}) {
    ef::SceneObject& box = K::box(scene, cover, name, {0.5f, 0.5f}, at, size, K::kPanel);
    K::label(scene, box, name + "Title", title, {0.5f, 1}, {0, -20}, {size.x - 40, 70}, 44, K::kGold).bold =
        true;
    return box;
}

// The game-over box's centre: raised so that its bottom (172) clears the catalogue strip (up to
// 108) and the toast's band between them (110 to 162).
constexpr Vector2 kOverBoxCentre{0, 62};
// The revive offer and the rewarded life come up over a match whose controls stay: raised so
// their bottom corner clears the fire button (up to 210 from the bottom, from 370 left of the
// right edge).
constexpr Vector2 kOfferCentre{0, 50};

// The panel's main button, where the pad's focus starts.
ef::Button& focusFirst(ef::Button& b) {
    b.focusFirst = true;
    return b;
}
// The parts of the match's screen, each on its own canvas, bottom to top.
void buildBloodFlash(ef::Scene& scene, GameManager& gm);
ef::Button& buildHudBar(ef::Scene& scene, GameManager& gm, GameUI& ui);
void buildPauseMenu(ef::Scene& scene, GameManager& gm, GameUI& ui, ef::Button& pauseButton);
void buildGameOverScreen(ef::Scene& scene, GameManager& gm, GameUI& ui);
void buildReviveOffer(ef::Scene& scene, GameManager& gm, GameUI& ui);

}  // namespace

void buildGameHud(ef::Scene& scene) {
    buildMatchSounds(scene);

    ef::SceneObject& managerObject = scene.createObject("GameManager");
    GameManager& gm = managerObject.addComponent<GameManager>();
    managerObject.addComponent<MatchAutoPause>();
    ef::SceneObject& hudObject = scene.createObject("GameUI");
    GameUI& ui = hudObject.addComponent<GameUI>();
    scene.createObject("Environment").addComponent<AS_Environment>().WindSpeed = {1.5f, 0, 0.5f};

    buildBloodFlash(scene, gm);
    ef::Button& pauseButton = buildHudBar(scene, gm, ui);
    buildPauseMenu(scene, gm, ui, pauseButton);
    buildGameOverScreen(scene, gm, ui);
    buildReviveOffer(scene, gm, ui);

    // The power gun's look on the rifle (the rifle itself is the player rig's): a light gold
    // sheen over its walnut and steel. A strong tint or glow drowns the parts in one brown.
    auto powerGun = ef::Material::make("PowerGun", {1.0f, 0.92f, 0.74f, 1});
    powerGun->emission = {0.03f, 0.02f, 0.0f, 1};
    gm.gunMaterial = powerGun;

    buildMatchScenery(scene);
}

namespace {

// Under the HUD.
void buildBloodFlash(ef::Scene& scene, GameManager& gm) {
    ef::SceneObject& bloodCanvas = K::canvas(scene, "BloodCanvas", 5);
    ef::SceneObject& blood = K::cover(scene, bloodCanvas, "dragonBlood", K::kBlood);
    blood.getComponent<ef::Image>()->raycastTarget = false;
    animateBlood(blood);
    gm.dragonBlood = blood;
}

// Score, lives, the shot's text and "+N", pause, danger, zoom and fire.
ef::Button& buildHudBar(ef::Scene& scene, GameManager& gm, GameUI& ui) {
    ef::SceneObject& hud = K::canvas(scene, "HudCanvas", 10);
    hud.getComponent<ef::Canvas>()->navigable = false;  // the pad fires, zooms and pauses directly
    // The attack movie shows the dragon alone: no controls over it, and none to press.
    hud.addComponent<HiddenWhenCovered>().underModals = false;
    ef::SceneObject& scoreBoard = K::box(scene, hud, "scoreBoard", {0, 1}, {20, -20}, {240, 80}, K::kShade);
    K::label(scene, scoreBoard, "scoreCaption", "SCORE", {0, 1}, {12, -6}, {120, 30}, 22, K::kGold,
             ef::TextAnchor::UpperLeft);
    ef::Text& scoreText = K::label(scene, scoreBoard, "scoreText", "0", {0, 0}, {12, 6}, {216, 44}, 38,
                                   {1, 1, 1, 1}, ef::TextAnchor::LowerLeft);
    scoreText.bold = true;
    ui.scoreText = scoreText;
    ui.scoreDisplay = scoreText;
    ui.scoreBoard = scoreBoard;

    ef::SceneObject& lifeRow = K::box(scene, hud, "lifeImages", {0, 1}, {20, -112}, {150, 40}, {0, 0, 0, 0});
    for (int i = 0; i < 3; ++i)
        K::box(scene, lifeRow, "life" + std::to_string(i + 1), {0, 0.5f}, {static_cast<float>(i) * 48, 0},
               {40, 40}, K::kEmber);
    ui.lifeImages = lifeRow;
    gm.lifesImages = lifeRow;

    // Below the attack banner (106 to 166 down), above the "+N" pop-up (from 235 down).
    ef::Text& shootLabel =
        K::label(scene, hud, "shootText", "", {0.5f, 1}, {0, -170}, {760, 60}, 46, K::kGold);
    shootLabel.bold = true;
    shootLabel.object().setActive(false);
    ui.shootText = shootLabel.object();
    ui.shootSuccessText = {"Great Shot!", "Bull's Eye!", "Dragon Down!", "Perfect Aim!"};
    ui.shootFailText = {"Missed!", "Try Again!", "So Close!"};

    ef::Text& popup =
        K::label(scene, hud, "scorePopup", "+0", {0.5f, 0.5f}, {0, 80}, {240, 90}, 64, K::kGold);
    popup.bold = true;
    animateScorePopup(popup.object());
    popup.object().addComponent<Score>();
    popup.object().setActive(false);
    ui.scoreAnimObject = popup.object();

    ef::Button& pauseButton =
        K::button(scene, hud, "pauseButton", "", {1, 1}, {-20, -20}, {90, 90}, K::kStone);
    K::setIcon(pauseButton, ef::UiIcon::Pause);
    ui.pauseButton = pauseButton.object();
    gm.pauseButton = pauseButton.object();

    ef::Button& danger =
        K::button(scene, hud, "dangerIcon", "!", {0.5f, 1}, {-150, -20}, {76, 76}, K::kEmber);
    K::setIcon(danger, ef::UiIcon::Warning);
    gm.dangerIcon = danger.object();
    ui.dangerIcon = danger.object();
    ef::SceneObject& dangerBar = K::box(scene, hud, "dangerBar", {0.5f, 1}, {40, -40}, {260, 24}, K::kBlood);
    auto* bar = dangerBar.getComponent<ef::Image>();
    bar->type = ef::ImageType::Filled;
    bar->fillAmount = 0;
    bar->raycastTarget = false;
    ui.dangerBar = ef::Ref<ef::Image>(bar);

    ef::Button& zoom =
        K::button(scene, hud, "zoomButton", "ZOOM", {1, 0}, {-40, 230}, {130, 130}, K::kStone, [] {
            if (auto* c = FPSInputControllerMobile::instance) c->zoomButtonClicked();
        });
    K::setIcon(zoom, ef::UiIcon::Zoom);
    ui.zoomButton = zoom.object();
    gm.zoomButton = zoom.object();
    ef::Button& fire =
        K::button(scene, hud, "fireButton", "FIRE", {1, 0}, {-200, 40}, {170, 170}, K::kEmber, [] {
            if (auto* c = FPSInputControllerMobile::instance) c->fireButtonClicked();
        });
    K::setIcon(fire, ef::UiIcon::Fire);
    fire.feedback = false;  // the shot is its sound
    ui.fireButton = fire.object();
    PadMatchControls& pad = hud.addComponent<PadMatchControls>();
    pad.fireButton = fire;
    pad.zoomButton = zoom;
    pad.pauseButton = pauseButton;

    return pauseButton;
}

void buildPauseMenu(ef::Scene& scene, GameManager& gm, GameUI& ui, ef::Button& pauseButton) {
    const ef::Ref<GameManager> gmRef(gm);
    ef::SceneObject& pauseCanvas = K::canvas(scene, "PauseCanvas", ef::Canvas::kModalOrder);
    ef::SceneObject& pausePanel = K::cover(scene, pauseCanvas, "pausePanel", K::kShade);
    ef::SceneObject& pauseBox = centredPanel(scene, pausePanel, "pauseBox", {460, 520}, "PAUSED");
    K::setIcon(focusFirst(K::button(
                   scene, pauseBox, "resumeButton", "RESUME", {0.5f, 0.5f}, {0, 95}, {300, 70}, K::kEmber,
                   both(onManager(gmRef, &GameManager::resumeButtonĆlicked), hideObject(pausePanel)))),
               ef::UiIcon::Play, ef::IconPlacement::Left);
    K::setIcon(K::button(scene, pauseBox, "restartButton", "RESTART", {0.5f, 0.5f}, {0, 5}, {300, 70},
                         K::kStone, onManager(gmRef, &GameManager::restartButtonClicked)),
               ef::UiIcon::Restart, ef::IconPlacement::Left);
    K::setIcon(K::button(scene, pauseBox, "homeButton", "HOME", {0.5f, 0.5f}, {0, -85}, {300, 70}, K::kStone,
                         onManager(gmRef, &GameManager::homeButtonClicked)),
               ef::UiIcon::Home, ef::IconPlacement::Left);
    // Options open over the pause panel; the match stays paused under them.
    const ef::Ref<OptionsPanel> optionsRef(OptionsPage::build(scene));
    K::setIcon(
        K::button(scene, pauseBox, "optionsButton", "OPTIONS", {0.5f, 0.5f}, {0, -175}, {300, 70}, K::kStone,
                  [optionsRef] {
                      if (optionsRef) optionsRef->open();
                  }),
        ef::UiIcon::Options, ef::IconPlacement::Left);
    pausePanel.setActive(false);
    gm.pausePanel = pausePanel;
    ui.pausePanel = pausePanel;
    // The pause button opens the menu itself; the controller only pauses.
    pauseButton.onClick.addListener(
        both(onManager(gmRef, &GameManager::pauseButtonClicked), showObject(pausePanel)));
}

// With the rating panel on top.
void buildGameOverScreen(ef::Scene& scene, GameManager& gm, GameUI& ui) {
    const ef::Ref<GameUI> uiRef(ui);
    ef::SceneObject& overCanvas = K::canvas(scene, "GameOverCanvas", 30);
    ef::SceneObject& overPanel = K::cover(scene, overCanvas, "gameOverPanel", K::kShade);
    // Centred in the room above the catalogue strip along the bottom edge.
    ef::SceneObject& overBox =
        centredPanel(scene, overPanel, "gameOverBox", {560, 500}, "GAME OVER", kOverBoxCentre);
    K::label(scene, overBox, "currentScoreCaption", "SCORE", {0.5f, 1}, {-120, -112}, {220, 40}, 28);
    ui.CurrentscoreText =
        K::label(scene, overBox, "CurrentscoreText", "0", {0.5f, 1}, {-120, -157}, {220, 60}, 48);
    K::label(scene, overBox, "bestScoreCaption", "BEST", {0.5f, 1}, {120, -112}, {220, 40}, 28, K::kGold);
    ui.BestScoreText =
        K::label(scene, overBox, "BestScoreText", "0", {0.5f, 1}, {120, -157}, {220, 60}, 48, K::kGold);
    ui.highScoreText = ui.BestScoreText;
    // The main action under the scores, the lesser ones below it.
    K::setIcon(focusFirst(K::button(scene, overBox, "replayButton", "REPLAY", {0.5f, 0}, {0, 190}, {320, 70},
                                    K::kEmber, onHud(uiRef, &GameUI::replayButtonClick))),
               ef::UiIcon::Restart, ef::IconPlacement::Left);
    K::setIcon(K::button(scene, overBox, "homeButton", "HOME", {0.5f, 0}, {-110, 104}, {200, 64}, K::kStone,
                         onHud(uiRef, &GameUI::homeButtonClick)),
               ef::UiIcon::Home, ef::IconPlacement::Left);
    // The maker's other games: the strip along the bottom shows them (or asks again); else a toast.
    K::setIcon(
        K::button(scene, overBox, "moreGamesButton", "MORE GAMES", {0.5f, 0}, {0, 28}, {300, 56}, K::kStone,
                  both(onHud(uiRef, &GameUI::moreGamesButtonClicked),
                       [] {
                           const std::string words = moreGamesPressed(ef::SceneManager::activeScene());
                           if (!words.empty()) ef::Toast::show(words);
                       })),
        ef::UiIcon::MoreGames, ef::IconPlacement::Left);
    ef::SceneObject& rateUs = K::cover(scene, overPanel, "RateUsPanel", K::kShade);
    ef::SceneObject& rateBox =
        centredPanel(scene, rateUs, "rateUsBox", {600, 320}, "ENJOYING THE HUNT?", kOverBoxCentre);
    K::button(scene, rateBox, "rateUsCloseButton", "LATER", {0.5f, 0}, {0, 30}, {220, 64}, K::kStone,
              hideObject(rateUs));
    rateUs.setActive(false);
    K::setIcon(K::button(scene, overBox, "rateUsButton", "RATE US", {0.5f, 0}, {110, 104}, {200, 64},
                         K::kStone, showObject(rateUs)),
               ef::UiIcon::Rate, ef::IconPlacement::Left);
    overPanel.setActive(false);
    gm.gameOverPanel = overPanel;
    ui.gameOverPanel = overPanel;
    gm.RateUspanel = rateUs;
}

// The revive offer and the rewarded life.
void buildReviveOffer(ef::Scene& scene, GameManager& gm, GameUI& ui) {
    const ef::Ref<GameManager> gmRef(gm);
    const ef::Ref<GameUI> uiRef(ui);
    ef::SceneObject& reviveCanvas = K::canvas(scene, "ReviveCanvas", 40);
    ef::SceneObject& revive = K::cover(scene, reviveCanvas, "RevivePanel", K::kShade);
    ef::SceneObject& reviveBox =
        centredPanel(scene, revive, "reviveBox", {620, 360}, "OUT OF BULLETS", kOfferCentre);
    K::label(scene, reviveBox, "reviveText", "Watch a video for one more life?", {0.5f, 0.5f}, {0, 20},
             {560, 50}, 30);
    K::setIcon(focusFirst(K::button(scene, reviveBox, "reviveAcceptButton", "WATCH", {0.5f, 0}, {-130, 40},
                                    {220, 70}, K::kEmber, onManager(gmRef, &GameManager::gameRevive))),
               ef::UiIcon::Play, ef::IconPlacement::Left);
    K::button(scene, reviveBox, "reviveDeclineButton", "NO THANKS", {0.5f, 0}, {130, 40}, {220, 70},
              K::kStone, onHud(uiRef, &GameUI::EndtheGame));
    revive.setActive(false);
    gm.RevivePanel = revive;
    ui.RevivePanelHide = revive;

    ef::SceneObject& rewarded = K::cover(scene, reviveCanvas, "RewardedLifePanel", K::kShade);
    ef::SceneObject& rewardedBox =
        centredPanel(scene, rewarded, "rewardedLifeBox", {560, 320}, "ONE MORE LIFE!", kOfferCentre);
    K::label(scene, rewardedBox, "rewardedLifeText", "A bullet is back in the rifle.", {0.5f, 0.5f}, {0, 20},
             {500, 50}, 30);
    K::button(scene, rewardedBox, "resumeButton", "FIGHT ON", {0.5f, 0}, {0, 40}, {280, 70}, K::kEmber,
              both(onManager(gmRef, &GameManager::resumeButtonĆlicked), hideObject(rewarded)));
    rewarded.setActive(false);
    gm.RewardedLifePanel = rewarded;
}

}  // namespace
