/*
 * Forwards each call to PreferencesStore::shared(), fetched anew every time, so this code holds no
 * state and callers work the same whether that store is in memory or backed by a file.
 */
#include "platform/storage/Prefs.hpp"

#include "platform/storage/PreferencesStore.hpp"

namespace ef {

std::int32_t Prefs::getInt(std::string_view key) { return PreferencesStore::shared().getInt(key); }

std::int32_t Prefs::getInt(std::string_view key, std::int32_t defaultValue) {
    return PreferencesStore::shared().getInt(key, defaultValue);
}

void Prefs::setInt(std::string_view key, std::int32_t value) {
    PreferencesStore::shared().setInt(key, value);
}

bool Prefs::hasKey(std::string_view key) { return PreferencesStore::shared().hasKey(key); }

void Prefs::deleteKey(std::string_view key) { PreferencesStore::shared().deleteKey(key); }

void Prefs::save() { PreferencesStore::shared().save(); }

}  // namespace ef
