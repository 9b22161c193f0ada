#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/UiKit.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "scenes/menu/MenuScene.hpp"
#include "services/CrossPromotionAds.hpp"
#include "services/FacebookAndTwitter.hpp"
#include "services/FacebookEvent.hpp"
#include "services/GameEvents.hpp"
#include "services/LocalNotification.hpp"
#include "services/RewardVideoAds.hpp"

namespace {

using ef::SceneObject;

// The services that live for the whole run, each on its own object: a later menu load makes
// copies that remove themselves (or, for the catalogue, stay without taking over).
void buildSurvivors(ef::Scene& scene) {
    scene.createObject("RewardVideoAds").addComponent<RewardVideoAds>();
    scene.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
    LocalNotification& reminder = scene.createObject("LocalNotification").addComponent<LocalNotification>();
    reminder.notificationTitle = "The dragons are back!";
    reminder.notificationText = "The village is burning. Take up your rifle and hunt them down.";
    scene.createObject("GameEvents").addComponent<GameEvents>();
    scene.createObject("FacebookEvent").addComponent<FacebookEvent>();
}

void buildSocialButtons(ef::Scene& scene, SceneObject& page) {
    SceneObject& holder = scene.createObject("SocialButtons", &page);
    holder.addComponent<ef::RectTransform>().place({0, 0.5f}, {30, 0}, {190, 200});
    FacebookAndTwitter& social = holder.addComponent<FacebookAndTwitter>();
    const ef::Ref<FacebookAndTwitter> ref(social);
    struct Entry {
        const char* name;
        const char* caption;
        float y;
        void (FacebookAndTwitter::*open)();
    };
    for (const Entry& e : {Entry{"twitterButton", "TWITTER", 65, &FacebookAndTwitter::Twitter},
                           Entry{"facebookButton", "FACEBOOK", 0, &FacebookAndTwitter::FacebookLike},
                           Entry{"storePageButton", "STORE PAGE", -65, &FacebookAndTwitter::rateusbutton}}) {
        SceneObject& o = scene.createObject(e.name, &holder);
        o.addComponent<ef::RectTransform>().place({0.5f, 0.5f}, {0, e.y}, {190, 56});
        o.addComponent<ef::Image>(ef::Color{0.10f, 0.09f, 0.09f, 0.92f});
        o.addComponent<ef::Button>().onClick.addListener([ref, open = e.open] {
            if (ref) (ref.get()->*open)();
        });
        SceneObject& caption = scene.createObject(std::string(e.name) + "Caption", &o);
        caption.addComponent<ef::RectTransform>().stretch();
        ef::Text& t = caption.addComponent<ef::Text>(e.caption, 20, ef::Color{0.78f, 0.74f, 0.70f, 1});
        t.alignment = ef::TextAnchor::MiddleCenter;
        t.bold = true;
    }
}

}  // namespace

void buildMenuServices(ef::Scene& scene) {
    // Before the panel, so the panel finds the catalogue singleton when it opens.
    buildSurvivors(scene);
    // In the gap between the play button and the tagline.
    UiKit::toastCanvas(scene, {0.5f, 0.5f}, {0, 80});
    SceneObject* page = scene.findAny("MenuPage");
    if (!page) return;
    // On the menu page from launch: a launch online fetches the catalogue.
    buildCrossPromoPanel(scene, *page, {0.5f, 0}, {0, 6}, {700, 124}, {210, 84});
    buildSocialButtons(scene, *page);
}
