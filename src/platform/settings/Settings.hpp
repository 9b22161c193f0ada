#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ef {

// The build's settings: advertising identifiers, server hosts, mailbox, links and the quit
// plug-in class. The shipped values live in data/settings.json; the values built into the code
// are empty, so no identifier or host is ever baked into the binary.
class Settings {
  public:
    std::string adAppId;           // application identifier at the advertising network
    std::string rewardedAdUnitId;  // rewarded-video ad unit
    std::string catalogueBaseUrl;  // scheme and host; the catalogue's fixed paths are appended
    std::string bannerHost;        // host of the notification banner pictures (no scheme)
    std::string feedbackMailbox;   // recipient of the feedback mail
    std::string ratePackage;       // store package opened to rate the game
    std::string twitterUrl;
    std::string facebookUrl;
    std::string storeWebUrl;      // store web page prefix; a package identifier is appended
    std::string quitPluginClass;  // fully qualified Android class of the quit plug-in
    std::string caBundle;         // PEM file of trusted certificate authorities; empty: the system's
    std::string appIdentifier;    // the game's own package identifier
    // Local testing only: lets the catalogue come over plain HTTP from a loopback address.
    bool plainHttpToLoopback = false;
    // A transfer that moves less than a byte a second for this long, or lasts longer than the
    // whole limit, is cut off.
    double transferStallSeconds = 15;
    double transferMaxSeconds = 60;

    // A settings file larger than this is refused unread.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    struct LoadResult {
        bool ok = true;
        std::string error;           // why loading failed; empty on success
        std::filesystem::path path;  // the file read (empty when none was found)
        explicit operator bool() const { return ok; }
    };

    // Overlays the keys present in a JSON object onto these settings; keys missing keep their
    // value, unknown keys are logged and ignored. A value of the wrong type or out of range fails
    // the whole merge: nothing changes and `error` says why, naming the key.
    bool merge(std::string_view jsonText, std::string& error);

    // The settings in effect for the whole run.
    static const Settings& current();
    static void setCurrent(Settings settings);
    static void resetToBuiltIn();

    // Reads a settings file over the current settings (`--settings FILE`). An unreadable or
    // invalid file leaves the current settings as they were; the caller decides to exit.
    [[nodiscard]] static LoadResult loadFile(const std::filesystem::path& file);

    // Built-in values, then the first file found among defaultFileCandidates(). $EMBERFALL_SETTINGS,
    // when set, must name a readable file. No file found at all keeps the built-in values.
    [[nodiscard]] static LoadResult loadDefaultFile();
    static std::vector<std::filesystem::path> defaultFileCandidates();

    // Every key a settings file may hold, in file order.
    static const std::vector<std::string_view>& keys();
};

}  // namespace ef
