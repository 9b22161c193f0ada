#include "services/FacebookAndTwitter.hpp"

#include "platform/net/UrlOpener.hpp"
#include "platform/settings/Settings.hpp"

void FacebookAndTwitter::Twitter() { ef::UrlOpener::open(ef::Settings::current().twitterUrl); }

void FacebookAndTwitter::FacebookLike() { ef::UrlOpener::open(ef::Settings::current().facebookUrl); }

void FacebookAndTwitter::rateusbutton() {
    // The store's web page of the game: storeWebUrl ends in "/store/apps/details?id=".
    const ef::Settings& s = ef::Settings::current();
    ef::UrlOpener::open(s.storeWebUrl + s.ratePackage);
}
