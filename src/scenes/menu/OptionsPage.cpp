/*
 * Builds the options page and ties each control to GameOptions. One table lists the options in
 * screen order; the build walks it, labels each row and makes a toggle or a slider according to
 * the option's range. A change on a control goes straight to GameOptions::set, while the rows
 * collected in OptionsPanel let the panel reach the controls. The page itself starts hidden under
 * a canvas that stays active.
 */
#include "scenes/menu/OptionsPage.hpp"

#include <cstdio>
#include <string>

#include "frontend/OptionsPanel.hpp"
#include "match/GameOptions.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "scenes/UiKit.hpp"
#include "scenes/menu/MenuUiKit.hpp"

namespace {

using Item = GameOptions::Item;
using ef::Vector2;

// The object names scripts press; in the order the page lists them.
struct RowSpec {
    Item item;
    const char* name;
};
// The order here is the order on screen, and the names also seed the names of each row's label,
// fill, value and caption objects.
constexpr RowSpec kRows[] = {
    {Item::LookSensitivity, "lookSensitivitySlider"},
    {Item::ScopedSensitivity, "scopedSensitivitySlider"},
    {Item::InvertLook, "invertLookToggle"},
    {Item::MasterVolume, "masterVolumeSlider"},
    {Item::MusicVolume, "musicVolumeSlider"},
    {Item::EffectsVolume, "effectsVolumeSlider"},
    {Item::FullScreen, "fullScreenToggle"},
    {Item::Vsync, "vsyncToggle"},
    {Item::FrameCap, "frameCapSlider"},
    {Item::PauseOnFocusLoss, "pauseOnFocusLossToggle"},
};

// Measured from the box's centre to the first row's centre. Ten rows end at 235 - 9 x 50 = -215;
// another row would sit at -265, down where the Back button is.
constexpr float kRowTop = 235;
constexpr float kRowStep = 50;
constexpr Vector2 kControlSize{320, 38};
constexpr ef::Color kTrack{0.22f, 0.20f, 0.19f, 1};

// Sensitivities are stored as whole hundredths, so 150 reads "1.50".
std::string sensitivityText(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v) / 100.0);
    return buf;
}

// Takes a position in kFrameCaps, not a frame rate. A stored cap of 0 and a position past the end
// both read "OFF".
std::string capText(float index) {
    const auto i = static_cast<std::size_t>(index);
    const std::int32_t cap = i < GameOptions::kFrameCaps.size() ? GameOptions::kFrameCaps[i] : 0;
    return cap == 0 ? "OFF" : std::to_string(cap);
}

// The track is a captionless button that also carries the Slider; fill and value text are separate
// objects the slider is given references to.
OptionsPanel::Row sliderRow(ef::Scene& scene, ef::SceneObject& box, const RowSpec& spec, float y) {
    ef::Button& track =
        UiKit::button(scene, box, spec.name, "", {0.5f, 0.5f}, {100, y}, kControlSize, kTrack);
    ef::SceneObject& fillObject = UiKit::box(scene, track.object(), std::string(spec.name) + "Fill",
                                             {0.5f, 0.5f}, {0, 0}, kControlSize, MenuUiKit::kEmber);
    auto* fill = fillObject.getComponent<ef::Image>();
    fill->type = ef::ImageType::Filled;
    // Otherwise the fill, lying over the track at the same size, could take the presses meant for
    // the slider.
    fill->raycastTarget = false;
    ef::Text& value = UiKit::label(scene, box, std::string(spec.name) + "Value", "", {0.5f, 0.5f}, {330, y},
                                   {110, 44}, 28, MenuUiKit::kAsh);
    value.bold = true;
    ef::Slider& slider = track.object().addComponent<ef::Slider>();
    slider.fill = ef::Ref<ef::Image>(fill);
    slider.valueText = ef::Ref<ef::Text>(value);
    const Item item = spec.item;
    // The caps are a list rather than a range, so the slider moves over positions 0 to size - 1 in
    // steps of 1 and the handler turns the position back into a cap.
    if (item == Item::FrameCap) {
        slider.minValue = 0;
        slider.maxValue = static_cast<float>(GameOptions::kFrameCaps.size() - 1);
        slider.step = 1;
        slider.format = capText;
        slider.onValueChanged = [](float i) {
            GameOptions::set(Item::FrameCap, GameOptions::kFrameCaps[static_cast<std::size_t>(i)]);
        };
    } else {
        const auto& r = GameOptions::range(item);
        slider.minValue = static_cast<float>(r.min);
        slider.maxValue = static_cast<float>(r.max);
        slider.step = static_cast<float>(GameOptions::stepSize(item));
        if (item == Item::LookSensitivity || item == Item::ScopedSensitivity) slider.format = sensitivityText;
        // The cast drops any fraction; the item is captured by value, so the handler doesn't
        // depend on the row spec.
        slider.onValueChanged = [item](float v) { GameOptions::set(item, static_cast<std::int32_t>(v)); };
    }
    // A row fills just one of its two references: the slider here, the toggle in toggleRow.
    return {item, ef::Ref<ef::Slider>(slider), {}};
}

OptionsPanel::Row toggleRow(ef::Scene& scene, ef::SceneObject& box, const RowSpec& spec, float y) {
    ef::Button& b =
        UiKit::button(scene, box, spec.name, "OFF", {0.5f, 0.5f}, {100, y}, kControlSize, kTrack, {}, 0.6f);
    ef::Toggle& toggle = b.object().addComponent<ef::Toggle>();
    // The button's caption doubles as the toggle's value text, so this lookup depends on the
    // caption child being named after the button.
    toggle.valueText =
        ef::Ref<ef::Text>(b.object().findChild(std::string(spec.name) + "Caption")->getComponent<ef::Text>());
    const Item item = spec.item;
    toggle.onValueChanged = [item](bool on) { GameOptions::set(item, on ? 1 : 0); };
    return {item, {}, ef::Ref<ef::Toggle>(toggle)};
}

}  // namespace

OptionsPanel& OptionsPage::build(ef::Scene& scene) {
    ef::SceneObject& canvas = UiKit::canvas(scene, "OptionsCanvas", kSortingOrder);
    // The page is nearly as tall as the reference screen: scaled by height it fits on wide screens too.
    auto* c = canvas.getComponent<ef::Canvas>();
    // With Match, 0 would scale by width and 1 scales by height.
    c->screenMatch = ef::Canvas::ScreenMatch::Match;
    c->matchWidthOrHeight = 1.0f;
    OptionsPanel& panel = canvas.addComponent<OptionsPanel>();
    ef::SceneObject& page = UiKit::cover(scene, canvas, "optionsPanel", {0, 0, 0, 0.6f});
    panel.page = page;
    // Opaque: the page opens over the pause box, whose buttons would show through a panel's glaze.
    ef::Color face = MenuUiKit::kCharcoal;
    face.a = 1;
    ef::SceneObject& box = UiKit::box(scene, page, "optionsBox", {0.5f, 0.5f}, {0, 0}, {940, 690}, face);
    UiKit::label(scene, box, "optionsTitle", "OPTIONS", {0.5f, 1}, {0, -12}, {600, 60}, 44, MenuUiKit::kEmber)
        .bold = true;
    float y = kRowTop;
    for (const RowSpec& spec : kRows) {
        UiKit::label(scene, box, std::string(spec.name) + "Label", std::string(GameOptions::label(spec.item)),
                     {0.5f, 0.5f}, {-255, y}, {370, 44}, 26, MenuUiKit::kAsh, ef::TextAnchor::MiddleLeft);
        // A range topping out at 1 is taken as on/off, so an option with only the values 0 and 1
        // gets a toggle without a flag in the table.
        const bool toggle = GameOptions::range(spec.item).max == 1;
        panel.rows.push_back(toggle ? toggleRow(scene, box, spec, y) : sliderRow(scene, box, spec, y));
        y -= kRowStep;
    }
    // Checked on each press, so the button does nothing if the panel is gone.
    const ef::Ref<OptionsPanel> self(panel);
    UiKit::button(scene, box, "optionsBackButton", "BACK", {0.5f, 0}, {0, 26}, {240, 64}, MenuUiKit::kEmber,
                  [self] {
                      if (self) self->close();
                  });
    // Hidden last, once its children exist. The panel component sits on the canvas rather than on
    // the page, so hiding the page leaves it active.
    page.setActive(false);
    return panel;
}
