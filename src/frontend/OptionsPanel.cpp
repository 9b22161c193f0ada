/*
 * Puts the stored options on the rows' sliders and toggles when the page opens, and tells
 * GameOptions when the page appears or goes, so that other back-key handlers can stand aside. The
 * focused control is noted in open() and gets the focus back in close().
 */
#include "frontend/OptionsPanel.hpp"

#include <algorithm>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/UiFocus.hpp"

OptionsPanel* OptionsPanel::instance = nullptr;

namespace {
// A frame cap sits on its slider as its place among the caps.
float sliderValue(GameOptions::Item item, std::int32_t v) {
    if (item != GameOptions::Item::FrameCap) return static_cast<float>(v);
    const auto& caps = GameOptions::kFrameCaps;
    // The second cap gives 1; a value not in the list gives the list's size.
    return static_cast<float>(std::find(caps.begin(), caps.end(), v) - caps.begin());
}
ef::UiFocus* focusSystem() {
    ef::Engine* engine = ef::Engine::currentOrNull();
    return engine ? engine->findSystem<ef::UiFocus>() : nullptr;
}
}  // namespace

void OptionsPanel::awake() {
    instance = this;
    // The page state is static and outlives a scene, so whatever an earlier panel left there is
    // dropped first.
    GameOptions::forgetPage();
    GameOptions::applyAudio();
}

void OptionsPanel::onDestroy() {
    if (instance == this) instance = nullptr;
    // Without this a panel destroyed while open would leave pageOwnsBackKey() answering true with
    // no page there.
    if (isOpen()) GameOptions::setPageShown(false);
}

bool OptionsPanel::isOpen() const { return page && page->activeSelf(); }

void OptionsPanel::refresh() {
    for (const Row& r : rows) {
        const std::int32_t v = GameOptions::get(r.item);
        // Set silently, so showing a stored value is not taken for a change by the player.
        if (r.slider) r.slider->setValueWithoutNotify(sliderValue(r.item, v));
        if (r.toggle) r.toggle->setIsOnWithoutNotify(v != 0);
    }
}

void OptionsPanel::open() {
    if (!page) return;
    // Read before the page is shown, while the focus is still on the control that opened it.
    if (auto* focus = focusSystem()) opener = focus->focused();
    refresh();
    page->setActive(true);
    GameOptions::setPageShown(true);
}

void OptionsPanel::close() {
    if (page) page->setActive(false);
    if (auto* focus = focusSystem(); focus && opener) focus->setFocus(opener.get());
    GameOptions::setPageShown(false);
}

void OptionsPanel::update() {
    if (isOpen() && ef::Input::getKeyDown(ef::Key::Escape)) close();
}
