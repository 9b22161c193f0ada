#include "platform/outside/RewardBasedVideoAd.hpp"
#include "platform/outside/RewardedVideoScreen.hpp"
#include "platform/render/Palette.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/UiKit.hpp"
#include "scenes/game/GameScene.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "services/SendMail.hpp"

// The services' part of the game scene. The match HUD (built before this) owns the revive
// offer, the rewarded-life panel and the rate-us panel with its open and close controls; this
// adds the rewarded video's full-screen screen, the rating and feedback buttons, and the
// cross-promotion strip of the game-over screen.

namespace {

using ef::SceneObject;
using ef::Vector2;

constexpr ef::Color kEmber = ef::Palette::kEmber;
constexpr ef::Color kStone = ef::Palette::kSlate;
constexpr ef::Color kCream = ef::Palette::kCream;

SceneObject& placed(ef::Scene& scene, SceneObject& parent, const std::string& name, Vector2 anchor,
                    Vector2 position, Vector2 size) {
    SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    return o;
}

ef::Text& label(ef::Scene& scene, SceneObject& parent, const std::string& name, const std::string& text,
                Vector2 anchor, Vector2 position, Vector2 size, float fontSize) {
    ef::Text& t =
        placed(scene, parent, name, anchor, position, size).addComponent<ef::Text>(text, fontSize, kCream);
    t.alignment = ef::TextAnchor::MiddleCenter;
    return t;
}

ef::Button& button(ef::Scene& scene, SceneObject& parent, const std::string& name, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size, ef::Color color) {
    SceneObject& o = placed(scene, parent, name, anchor, position, size);
    o.addComponent<ef::Image>(color);
    ef::Button& b = o.addComponent<ef::Button>();
    label(scene, o, name + "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.36f).bold = true;
    return b;
}

// The rewarded video as the SDK stand-in plays it: full screen, the seconds left until the
// reward, and a close control that ends it early without one.
void buildVideoScreen(ef::Scene& scene) {
    SceneObject& canvas = scene.createObject("RewardedVideoCanvas");
    ef::Canvas& c = canvas.addComponent<ef::Canvas>();
    c.sortingOrder = 100;
    c.screenMatch = ef::Canvas::ScreenMatch::Shrink;
    canvas.addComponent<ef::RectTransform>().stretch();
    ef::RewardedVideoScreen& screen = canvas.addComponent<ef::RewardedVideoScreen>();

    SceneObject& panel = scene.createObject("RewardedVideoPanel", &canvas);
    panel.addComponent<ef::RectTransform>().stretch();
    panel.addComponent<ef::Image>(ef::Color{0.02f, 0.02f, 0.03f, 1});
    label(scene, panel, "videoTitle", "REWARDED VIDEO", {0.5f, 0.5f}, {0, 120}, {900, 90}, 64).bold = true;
    screen.countdownText = label(scene, panel, "videoCountdown", "", {0.5f, 0.5f}, {0, 10}, {600, 60}, 36);
    SceneObject& barBack = placed(scene, panel, "videoBarBack", {0.5f, 0.5f}, {0, -60}, {700, 18});
    barBack.addComponent<ef::Image>(ef::Color{0.18f, 0.16f, 0.15f, 1});
    SceneObject& bar = scene.createObject("videoBar", &barBack);
    bar.addComponent<ef::RectTransform>().stretch();
    ef::Image& fill = bar.addComponent<ef::Image>(kEmber);
    fill.type = ef::ImageType::Filled;
    fill.fillAmount = 0;
    screen.progressBar = fill;
    ef::Button& close = button(scene, panel, "videoCloseButton", "X", {1, 1}, {-24, -24}, {72, 72}, kStone);
    UiKit::setIcon(close, ef::UiIcon::Close);
    close.onClick.addListener([] { ef::RewardBasedVideoAd::instance().close(); });
    screen.panel = panel;
    panel.setActive(false);
}

// The rate-us panel's feedback and rating buttons; its close control is the HUD's.
void completeRateUsPanel(ef::Scene& scene) {
    SceneObject* panel = scene.findAny("RateUsPanel");
    if (!panel) return;
    SendMail& mail = panel->addComponent<SendMail>();
    const ef::Ref<SendMail> mailRef(mail);
    SceneObject* box = panel->findChild("rateUsBox");
    SceneObject& parent = box ? *box : *panel;
    ef::Button& mailButton =
        button(scene, parent, "emailUsButton", "WRITE TO US", {0.5f, 0.5f}, {-140, 0}, {260, 70}, kStone);
    mailButton.onClick.addListener([mailRef] {
        if (mailRef) mailRef->EmailUs();
    });
    UiKit::setIcon(mailButton, ef::UiIcon::Mail, ef::IconPlacement::Left);
    ef::Button& starButton =
        button(scene, parent, "giveStarButton", "RATE 5 STARS", {0.5f, 0.5f}, {140, 0}, {260, 70}, kEmber);
    starButton.onClick.addListener([mailRef] {
        if (mailRef) mailRef->GiveStar();
    });
    UiKit::setIcon(starButton, ef::UiIcon::Rate, ef::IconPlacement::Left);
    if (SceneObject* later = parent.findChild("rateUsCloseButton")) {
        if (auto* b = later->getComponent<ef::Button>()) {
            b->onClick.addListener([mailRef] {
                if (mailRef) mailRef->HidePanel();
            });
        }
    }
}

}  // namespace

void buildGameServices(ef::Scene& scene) {
    buildVideoScreen(scene);
    // Between the catalogue strip and the game-over box, under the revive box; narrow enough
    // to pass between the zoom knob and the fire button, which stay up under the revive offer.
    UiKit::toastCanvas(scene, {0.5f, 0}, {0, 110}, {520, 60});
    completeRateUsPanel(scene);
    // The game-over screen offers the maker's other games along its bottom edge.
    if (SceneObject* over = scene.findAny("gameOverPanel")) {
        // As wide as the narrowest (4:3) screen allows, with a margin.
        buildCrossPromoPanel(scene, *over, {0.5f, 0}, {0, 8}, {1040, 100}, {230, 62});
        // The rating panel stays on top of the strip (later children draw and take taps on top).
        if (SceneObject* rateUs = scene.findAny("RateUsPanel"); rateUs && rateUs->parent() == over) {
            rateUs->setParent(nullptr, false);
            rateUs->setParent(over, false);
        }
    }
}
