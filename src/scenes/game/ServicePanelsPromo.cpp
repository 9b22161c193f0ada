#include "scenes/game/ServicePanelsPromo.hpp"

#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "services/CrossPromotionAds.hpp"
#include "services/PromoButtonRow.hpp"
#include "services/ShowCrossPromoGames.hpp"

namespace {

constexpr ef::Vector2 kButtonSize{150, 170};

ef::SceneObject& rectObject(ef::Scene& scene, ef::SceneObject* parent, const std::string& name, ef::Vector2 anchor,
                            ef::Vector2 position, ef::Vector2 size) {
    ef::SceneObject& o = scene.createObject(name, parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    return o;
}

// The game button template: not live, cloned once per promoted game.
ef::SceneObject& buildButtonTemplate(ef::Scene& scene) {
    ef::SceneObject& tmpl = scene.createTemplate("CrossPromoGameButton");
    tmpl.tag = CrossPromotionAds::kButtonTag;
    tmpl.addComponent<ef::RectTransform>().place({0.5f, 0.5f}, {0, 0}, kButtonSize);
    tmpl.addComponent<ef::Image>(ef::Color{0.16f, 0.14f, 0.13f, 0.95f});
    tmpl.addComponent<ef::Button>();
    ef::SceneObject& icon = rectObject(scene, &tmpl, "Icon", {0.5f, 1.0f}, {0, -10}, {120, 120});
    icon.addComponent<ef::Image>().preserveAspect = true;
    icon.getComponent<ef::Image>()->raycastTarget = false;
    ef::SceneObject& title = rectObject(scene, &tmpl, "Title", {0.5f, 0.0f}, {0, 4}, {146, 36});
    ef::Text& t = title.addComponent<ef::Text>("", 16, ef::Color{0.95f, 0.90f, 0.82f, 1});
    t.alignment = ef::TextAnchor::MiddleCenter;
    return tmpl;
}

}  // namespace

ef::SceneObject& buildCrossPromoPanel(ef::Scene& scene, ef::SceneObject& parent, ef::Vector2 anchor,
                                      ef::Vector2 position) {
    ef::SceneObject& panel = rectObject(scene, &parent, "CrossPromoPanel", anchor, position, {900, 230});
    panel.addComponent<ef::Image>(ef::Color{0.05f, 0.05f, 0.06f, 0.80f});
    ef::SceneObject& heading = rectObject(scene, &panel, "CrossPromoHeading", {0.5f, 1.0f}, {0, -4}, {880, 30});
    heading.addComponent<ef::Text>("MORE GAMES", 20, ef::Color{0.95f, 0.78f, 0.25f, 1}).alignment =
        ef::TextAnchor::MiddleCenter;

    ef::SceneObject& content = rectObject(scene, &panel, "CrossPromoContent", {0.5f, 0.5f}, {0, -14}, {880, 180});
    content.addComponent<PromoButtonRow>();

    ef::SceneObject& loading = rectObject(scene, &panel, "CrossPromoLoading", {0.5f, 0.5f}, {0, -14}, {880, 60});
    loading.addComponent<ef::Text>("Loading...", 26, ef::Color{0.78f, 0.74f, 0.70f, 1}).alignment =
        ef::TextAnchor::MiddleCenter;

    ShowCrossPromoGames& show = panel.addComponent<ShowCrossPromoGames>();
    show.PrototypeButton = buildButtonTemplate(scene);
    show.PrototypeContent = content;
    show.PrototypeLoading = loading;
    return panel;
}
