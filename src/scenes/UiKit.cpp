/*
 * Builds UI pieces as scene objects with a RectTransform and the component that draws them. Larger
 * pieces are made from smaller ones: a button is a box with a label inside, and the toast is a
 * canvas holding a box and a label. button and setIcon are tied by a name, as the caption is found
 * again as the button's name plus "Caption".
 */
#include "scenes/UiKit.hpp"

#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toast.hpp"

ef::SceneObject& UiKit::canvas(ef::Scene& scene, const std::string& name, int sortingOrder) {
    ef::SceneObject& o = scene.createObject(name);
    ef::Canvas& c = o.addComponent<ef::Canvas>();
    c.sortingOrder = sortingOrder;
    c.screenMatch = ef::Canvas::ScreenMatch::Shrink;
    o.addComponent<ef::RectTransform>().stretch();
    return o;
}

ef::SceneObject& UiKit::box(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                            ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size, ef::Color color) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    o.addComponent<ef::Image>(color);
    return o;
}

ef::SceneObject& UiKit::cover(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              ef::Color color) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().stretch();
    o.addComponent<ef::Image>(color);
    return o;
}

ef::Text& UiKit::label(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                       const std::string& text, ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size,
                       float fontSize, ef::Color color, ef::TextAnchor alignment) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    ef::Text& t = o.addComponent<ef::Text>(text, fontSize, color);
    t.alignment = alignment;
    return t;
}

ef::Button& UiKit::button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                          const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                          ef::Vector2 size, ef::Color color, std::function<void()> onClick,
                          float captionScale) {
    ef::SceneObject& o = box(scene, parent, name, anchor, position, size, color);
    ef::Button& b = o.addComponent<ef::Button>();
    // Without a caption no child is made, and setIcon then sets the icon but leaves its colour as
    // it was.
    if (!caption.empty()) {
        // The font size follows the height: a button 100 tall at the default scale of 0.4 gets
        // size 40.
        ef::Text& t =
            label(scene, o, name + "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, size.y * captionScale);
        t.bold = true;
    }
    // The default onClick is an empty function, and calling one throws, so it is not added as a
    // listener.
    if (onClick) b.onClick.addListener(std::move(onClick));
    return b;
}

void UiKit::setIcon(ef::Button& button, ef::UiIcon icon, ef::IconPlacement placement) {
    ef::SceneObject& o = button.object();
    auto* image = o.getComponent<ef::Image>();
    if (!image) return;
    image->icon = icon;
    image->iconPlacement = placement;
    // Renaming the button or its caption after creation breaks this lookup.
    ef::SceneObject* caption = o.findChild(o.name + "Caption");
    ef::Text* text = caption ? caption->getComponent<ef::Text>() : nullptr;
    if (text) image->iconColor = text->color;
    if (!text) return;
    if (placement == ef::IconPlacement::Centre) {
        // The colour is taken above and the words are dropped for good: a later change to Left
        // does not bring them back.
        text->text.clear();
        return;
    }
    // The icon takes a square at the left end (see the renderer's icon rect); the words get the rest.
    auto* rt = caption->getComponent<ef::RectTransform>();
    auto* own = o.getComponent<ef::RectTransform>();
    if (!rt || !own) return;
    const ef::Vector2 size = own->sizeDelta;
    // Moving the centre right and narrowing the box keeps the caption clear of the icon. On a
    // 300x100 button the centre moves by 40 and the width becomes 300 - 80 - 15 = 205, so the
    // words run from 87.5 to 292.5.
    rt->anchoredPosition.x = size.y * 0.4f;
    rt->sizeDelta.x = size.x - size.y * 0.8f - size.y * 0.15f;
}

ef::SceneObject& UiKit::toastCanvas(ef::Scene& scene, ef::Vector2 anchor, ef::Vector2 position,
                                    ef::Vector2 size) {
    ef::SceneObject& c = canvas(scene, "ToastCanvas", 1000);
    ef::ToastView& view = c.addComponent<ef::ToastView>();
    ef::SceneObject& panel =
        box(scene, c, "ToastPanel", anchor, position, size, {0.08f, 0.07f, 0.07f, 0.95f});
    panel.getComponent<ef::Image>()->raycastTarget = false;
    // The text box is inset by 10 at each side and 3 above and below: the default 760x52 band
    // leaves 740x46.
    view.text = label(scene, panel, "ToastText", "", {0.5f, 0.5f}, {0, 0}, size - ef::Vector2(20, 6), 26);
    view.panel = panel;
    // Only the panel starts hidden; the canvas stays active, and with it the ToastView it carries.
    panel.setActive(false);
    return c;
}
