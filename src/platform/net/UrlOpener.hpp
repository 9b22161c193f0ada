#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ef {

// Hands a link to the system: the browser for web pages, the mail application for "mailto:".
// On the desktop "market://details?id=PKG" becomes the store's web page (setting `storeWebUrl` + PKG).
class UrlOpener {
  public:
    // Starts the opener without waiting for it. False (and a log line) when the link is refused
    // or the opener cannot be started.
    static bool open(std::string_view url);

    // The link as it would be handed over, as one argument and without a shell; empty when it is
    // refused: the link handed over (after a market link became the store page) has a scheme
    // other than http, https, mailto or market, starts with "-" or holds control characters, or
    // a market link has no store page set.
    static std::string resolve(std::string_view url);

    // Tests: record each launch's argument vector instead of starting a process.
    static void setRecording(bool on);
    static std::vector<std::vector<std::string>> recordedLaunches();
    static std::vector<std::string> recordedUrls();  // the link of each recorded launch
    static void clearRecorded();
};

}  // namespace ef
