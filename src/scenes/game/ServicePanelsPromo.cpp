#include "scenes/game/ServicePanelsPromo.hpp"

#include "platform/net/Network.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/menu/MenuTexts.hpp"
#include "services/CrossPromoNotice.hpp"
#include "services/CrossPromotionAds.hpp"
#include "services/PromoButtonRow.hpp"
#include "services/RewardVideoAds.hpp"
#include "services/ShowCrossPromoGames.hpp"

namespace {

ef::SceneObject& rectObject(ef::Scene& scene, ef::SceneObject* parent, const std::string& name,
                            ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size) {
    ef::SceneObject& o = scene.createObject(name, parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    return o;
}

// The game button template: not live, cloned once per promoted game. The icon sits square at
// the left; the title takes the rest of the width, readable at every screen size (it shrinks,
// then wraps to two lines), and the row narrows the button when many games share it.
ef::SceneObject& buildButtonTemplate(ef::Scene& scene, ef::Vector2 size) {
    ef::SceneObject& tmpl = scene.createTemplate("CrossPromoGameButton");
    tmpl.tag = CrossPromotionAds::kButtonTag;
    tmpl.addComponent<ef::RectTransform>().place({0.5f, 0.5f}, {0, 0}, size);
    tmpl.addComponent<ef::Image>(ef::Color{0.16f, 0.14f, 0.13f, 0.95f});
    tmpl.addComponent<ef::Button>();
    const float side = size.y - 2 * PromoButtonRow::kInset;
    ef::SceneObject& icon =
        rectObject(scene, &tmpl, "Icon", {0.0f, 0.5f}, {PromoButtonRow::kInset, 0}, {side, side});
    ef::Image& iconImage = icon.addComponent<ef::Image>();
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    ef::SceneObject& title = scene.createObject("Title", &tmpl);
    auto& titleRect = title.addComponent<ef::RectTransform>();
    titleRect.setAnchors({0, 0}, {1, 1});
    titleRect.pivot = {1, 0.5f};
    titleRect.anchoredPosition = {-PromoButtonRow::kInset, 0};
    titleRect.sizeDelta = {-(side + 3 * PromoButtonRow::kInset), -2 * PromoButtonRow::kInset};
    ef::Text& t = title.addComponent<ef::Text>("", 28, ef::Color{0.95f, 0.90f, 0.82f, 1});
    t.alignment = ef::TextAnchor::MiddleCenter;
    t.sizeGroup = "CrossPromoTitle";  // the row's titles read as one set
    return tmpl;
}

// The loading indicator over the row: it says why there are no games yet, and once they could
// not be had a tap on it asks again.
CrossPromoNotice& buildNotice(ef::Scene& scene, ef::SceneObject& panel, ef::Vector2 rowSize) {
    ef::SceneObject& loading = rectObject(scene, &panel, "CrossPromoLoading", {0.5f, 0.0f}, {0, 3}, rowSize);
    loading.addComponent<ef::Text>("", 24, ef::Color{0.78f, 0.74f, 0.70f, 1}).alignment =
        ef::TextAnchor::MiddleCenter;
    ef::Button& retry = loading.addComponent<ef::Button>();
    CrossPromoNotice& notice = loading.addComponent<CrossPromoNotice>();
    retry.onClick.addListener([ref = ef::Ref<CrossPromoNotice>(notice)] {
        if (ref) ref->retry();
    });
    // Offline with nothing cached the strip says so from the start instead of loading for ever.
    notice.say(ef::Network::isOnline() ? CrossPromoNotice::Reason::loading
                                       : CrossPromoNotice::Reason::offline);
    return notice;
}

}  // namespace

ef::SceneObject& buildCrossPromoPanel(ef::Scene& scene, ef::SceneObject& parent, ef::Vector2 anchor,
                                      ef::Vector2 position, ef::Vector2 size, ef::Vector2 buttonSize) {
    ef::SceneObject& panel = rectObject(scene, &parent, "CrossPromoPanel", anchor, position, size);
    panel.addComponent<ef::Image>(ef::Color{0.05f, 0.05f, 0.06f, 0.80f});
    const float heading = 28;
    ef::SceneObject& title =
        rectObject(scene, &panel, "CrossPromoHeading", {0.5f, 1.0f}, {0, -2}, {size.x - 20, heading});
    ef::Text& titleText = title.addComponent<ef::Text>("MORE GAMES", 22, ef::Color{0.95f, 0.78f, 0.25f, 1});
    titleText.alignment = ef::TextAnchor::MiddleCenter;
    titleText.bold = true;

    const ef::Vector2 rowSize{size.x - 20, size.y - heading - 6};
    ef::SceneObject& content = rectObject(scene, &panel, "CrossPromoContent", {0.5f, 0.0f}, {0, 3}, rowSize);
    PromoButtonRow& row = content.addComponent<PromoButtonRow>();
    row.spacing = 14;
    row.buttonSize = buttonSize;

    CrossPromoNotice& notice = buildNotice(scene, panel, rowSize);

    ShowCrossPromoGames& show = panel.addComponent<ShowCrossPromoGames>();
    show.PrototypeButton = buildButtonTemplate(scene, buttonSize);
    show.PrototypeContent = content;
    show.PrototypeLoading = notice.object();
    notice.panel = show;
    return panel;
}

std::string moreGamesPressed(ef::Scene& scene) {
    if (!ef::Network::isOnline()) return RewardVideoAds::kOfflineToast;
    if (ef::SceneObject* words = scene.findAny("CrossPromoLoading"); words && words->activeInHierarchy()) {
        auto* notice = words->getComponent<CrossPromoNotice>();
        if (notice && notice->reason() != CrossPromoNotice::Reason::loading) {
            notice->retry();
            return {};
        }
    }
    return std::string(MenuTexts::kMoreGamesToast);
}
