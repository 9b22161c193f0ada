/*
 * Installs one callback that looks for a sound owner at each click, SoundManager first, and stays
 * silent without either.
 */
#include "scenes/UiClickSound.hpp"

#include "frontend/MainUI.hpp"
#include "match/SoundManager.hpp"
#include "platform/ui/Button.hpp"

void UiClickSound::install() {
    ef::ui::setClickFeedback([](const ef::Button&) {
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->makebuttonClickSound();
        } else if (MainUI::instance != nullptr) {
            MainUI::instance->makeButtonClickSound();
        }
    });
}
