/*
 * Reads the saved sound setting and picks the matching icon; with nothing saved, the default of 1
 * shows sound on.
 */
#include "scenes/menu/SoundSwitchIcon.hpp"

#include "match/PrefKeys.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Image.hpp"

void SoundSwitchIcon::refresh() {
    if (auto* image = object().getComponent<ef::Image>())
        image->icon = ef::Prefs::getInt(PrefKeys::SC, 1) == 1 ? ef::UiIcon::SoundOn : ef::UiIcon::SoundOff;
}
