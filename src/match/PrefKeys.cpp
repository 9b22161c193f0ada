/*
 * Supplies the preferences key that comes from the current settings at run time.
 */
#include "match/PrefKeys.hpp"

#include "platform/settings/Settings.hpp"

std::string PrefKeys::notificationScheduled() { return ef::Settings::current().appIdentifier; }
