/*
 * Builds the menu's basic UI pieces as scene objects: root canvases, coloured panels, text labels
 * and captioned buttons. Each builder creates a named object, gives it a RectTransform and adds
 * the component that makes it what it is. A button is put together from a panel and a label, so a
 * change to either of those reaches the buttons too. The returned references let the caller go on
 * adjusting what was built.
 */
#include "scenes/menu/MenuUiKit.hpp"

#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

ef::SceneObject& MenuUiKit::canvas(ef::Scene& scene, const std::string& name, int sortingOrder) {
    ef::SceneObject& o = scene.createObject(name);
    o.addComponent<ef::Canvas>().sortingOrder = sortingOrder;
    o.addComponent<ef::RectTransform>().stretch();
    return o;
}

ef::SceneObject& MenuUiKit::panel(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                  ef::Vector2 anchor, ef::Vector2 position, ef::Vector2 size,
                                  ef::Color color) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    o.addComponent<ef::Image>(color);
    return o;
}

ef::SceneObject& MenuUiKit::fullPanel(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                                      ef::Color color) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().stretch();
    o.addComponent<ef::Image>(color);
    return o;
}

ef::Text& MenuUiKit::label(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                           const std::string& text, ef::Vector2 anchor, ef::Vector2 position,
                           ef::Vector2 size, float fontSize, ef::TextAnchor alignment, ef::Color color) {
    ef::SceneObject& o = scene.createObject(name, &parent);
    o.addComponent<ef::RectTransform>().place(anchor, position, size);
    ef::Text& t = o.addComponent<ef::Text>(text, fontSize, color);
    t.alignment = alignment;
    return t;
}

// The caption hangs under the button as a child named after it plus "Caption"; an empty caption
// makes no child at all.
ef::Button& MenuUiKit::button(ef::Scene& scene, ef::SceneObject& parent, const std::string& name,
                              const std::string& caption, ef::Vector2 anchor, ef::Vector2 position,
                              ef::Vector2 size, ef::Color color) {
    ef::SceneObject& o = panel(scene, parent, name, anchor, position, size, color);
    ef::Button& b = o.addComponent<ef::Button>();
    if (!caption.empty()) {
        // The letters take 0.42 of the button's height: a button 100 high gets a font size of 42.
        ef::Text& t = label(scene, o, name + "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.42f);
        t.bold = true;
    }
    return b;
}
