/*
 * Reads settings from JSON text or a file and holds the one set in effect for the process. A load
 * copies the current settings, overlays the file's keys on the copy, and installs it only when
 * every step succeeded. The start-up path first returns to built-in values, then takes the file
 * named by the environment or the first one found near the executable. The field table links JSON
 * keys to members for both parsing and listing.
 */
#include "platform/settings/Settings.hpp"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/core/Log.hpp"

namespace ef {
namespace {

// The kind of member pointer held here also decides which JSON type assign() accepts for the key,
// so a new setting of these types needs only a table row.
struct Field {
    std::string_view key;
    std::variant<std::string Settings::*, bool Settings::*, double Settings::*> member;
};

// One table walked by every reader, so a key can never be parsed but not listed (or the reverse).
constexpr std::array kFields{
    Field{"adAppId", &Settings::adAppId},
    Field{"rewardedAdUnitId", &Settings::rewardedAdUnitId},
    Field{"catalogueBaseUrl", &Settings::catalogueBaseUrl},
    Field{"bannerHost", &Settings::bannerHost},
    Field{"feedbackMailbox", &Settings::feedbackMailbox},
    Field{"ratePackage", &Settings::ratePackage},
    Field{"twitterUrl", &Settings::twitterUrl},
    Field{"facebookUrl", &Settings::facebookUrl},
    Field{"storeWebUrl", &Settings::storeWebUrl},
    Field{"quitPluginClass", &Settings::quitPluginClass},
    Field{"caBundle", &Settings::caBundle},
    Field{"appIdentifier", &Settings::appIdentifier},
    Field{"plainHttpToLoopback", &Settings::plainHttpToLoopback},
    Field{"transferStallSeconds", &Settings::transferStallSeconds},
    Field{"transferMaxSeconds", &Settings::transferMaxSeconds},
};

// Seconds a transfer limit may be set to: a positive, finite number of at most a day.
constexpr double kMaxLimitSeconds = 86400;

// Stores `value` into `field` of `into`; false, with `error` naming the key, when it does not fit.
bool assign(Settings& into, const Field& field, const nlohmann::json& value, std::string& error) {
    const std::string key(field.key);
    if (auto* text = std::get_if<std::string Settings::*>(&field.member)) {
        if (!value.is_string()) {
            error = "settings key \"" + key + "\" must be a string";
            return false;
        }
        into.*(*text) = value.get<std::string>();
    } else if (auto* flag = std::get_if<bool Settings::*>(&field.member)) {
        if (!value.is_boolean()) {
            error = "settings key \"" + key + "\" must be true or false";
            return false;
        }
        into.*(*flag) = value.get<bool>();
    } else {
        // The value must pass the checks before it is stored: 0 is refused, 86400 is accepted and
        // 86401 is refused. A non-number is replaced by 0 so that get() is not called on it.
        const double seconds = value.is_number() ? value.get<double>() : 0;
        if (!value.is_number() || !std::isfinite(seconds) || seconds <= 0 || seconds > kMaxLimitSeconds) {
            error = "settings key \"" + key + "\" must be a number of seconds above 0 and at most 86400";
            return false;
        }
        into.*std::get<double Settings::*>(field.member) = seconds;
    }
    return true;
}

// Created on first use and assigned in place later, so a reference obtained from current() stays
// valid but shows new values after setCurrent().
Settings& currentSettings() {
    static Settings s;
    return s;
}

bool readWholeFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    // On Linux a directory can be opened like a file and fail only when read, so it is caught here
    // with a clearer message.
    if (std::filesystem::is_directory(file, ec)) {
        error = "settings file is a directory: " + file.string();
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read settings file: " + file.string();
        return false;
    }
    // One byte past the limit tells a file that is too large (or endless, like /dev/zero).
    text.resize(Settings::kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends in eof and fail, which is the normal case; only bad
    // means a read error. gcount() then gives the real length: 65536 bytes pass, 65537 are
    // refused.
    if (in.bad()) {
        error = "cannot read settings file: " + file.string();
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > Settings::kMaxFileBytes) {
        error = "settings file is larger than 64 KiB: " + file.string();
        return false;
    }
    return true;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    // Relies on Linux's /proc link to the running binary. If it cannot be read, the empty path
    // tells the caller to skip the places relative to it.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

}  // namespace

bool Settings::merge(std::string_view jsonText, std::string& error) {
    // With exceptions off, a syntax error comes back as a discarded value, which must be tested
    // before the document is used.
    const auto doc = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "settings file is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "settings file must hold a JSON object";
        return false;
    }
    // Works on a copy so that a failure halfway leaves this object untouched: a good "twitterUrl"
    // next to a "transferMaxSeconds" of 0 changes neither.
    Settings next = *this;
    for (const auto& [key, value] : doc.items()) {
        const Field* field = nullptr;
        for (const Field& f : kFields) {
            if (f.key == key) field = &f;
        }
        if (field == nullptr) {
            Log::write("Settings: unknown key \"" + key + "\" ignored");
            continue;
        }
        if (!assign(next, *field, value, error)) return false;
    }
    *this = std::move(next);
    return true;
}

const Settings& Settings::current() { return currentSettings(); }

void Settings::setCurrent(Settings settings) { currentSettings() = std::move(settings); }

void Settings::resetToBuiltIn() { currentSettings() = Settings{}; }

Settings::LoadResult Settings::loadFile(const std::filesystem::path& file) {
    LoadResult result;
    result.path = file;
    std::string text;
    // Starts from the current settings, so loading two files in turn layers the second over the
    // first.
    Settings next = current();
    if (!readWholeFile(file, text, result.error) || !next.merge(text, result.error)) {
        // Read errors already name the file, while merge() knows only the text; the path is
        // appended where it is absent.
        if (result.error.find(file.string()) == std::string::npos) result.error += ": " + file.string();
        result.ok = false;
        return result;
    }
    setCurrent(std::move(next));
    return result;
}

std::vector<std::filesystem::path> Settings::defaultFileCandidates() {
    std::vector<std::filesystem::path> candidates;
    // An empty variable counts as unset, here and in loadDefaultFile().
    if (const char* env = std::getenv("EMBERFALL_SETTINGS"); env != nullptr && *env != '\0') {
        candidates.emplace_back(env);
    }
    // Found from where the binary is, never from where it was built: installed, the data folder
    // next to the binary in a build tree (benchmarks one folder down), a checkout's data folder.
    if (auto dir = executableDir(); !dir.empty()) {
        // Order is priority. For a binary in /opt/g/bin the search covers the install data folder
        // under /opt/g, then /opt/g/bin/data, then /opt/g/data.
        candidates.push_back(dir.parent_path() / EMBERFALL_INSTALL_DATADIR / "settings.json");
        candidates.push_back(dir / "data" / "settings.json");
        candidates.push_back(dir.parent_path() / "data" / "settings.json");
    }
    return candidates;
}

Settings::LoadResult Settings::loadDefaultFile() {
    // Runs before any lookup, so a failed load leaves built-in values and not those of an earlier
    // load.
    resetToBuiltIn();
    const char* env = std::getenv("EMBERFALL_SETTINGS");
    // A settings file named explicitly must be there; it is never silently replaced by another.
    if (env != nullptr && *env != '\0') return loadFile(env);
    for (const auto& candidate : defaultFileCandidates()) {
        std::error_code ec;
        // The first regular file decides the result: if it turns out invalid, its error is
        // returned and later candidates are not tried. Errors while probing a path just skip it.
        if (std::filesystem::is_regular_file(candidate, ec)) return loadFile(candidate);
    }
    Log::write("Settings: no settings file found, using built-in values");
    // The default result is ok with an empty path, which is how a caller can tell that no file was
    // used.
    return {};
}

const std::vector<std::string_view>& Settings::keys() {
    // Built once, on the first call. The views point at the string literals of the constant table,
    // so they stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        v.reserve(kFields.size());
        for (const Field& f : kFields) v.push_back(f.key);
        return v;
    }();
    return names;
}

}  // namespace ef
