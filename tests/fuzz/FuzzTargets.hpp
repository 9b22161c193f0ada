#pragma once
// What each fuzz target does with one input. Shared by the libFuzzer entry points and by the
// corpus replay test, so every committed seed and every crash found is re-run by `make test`.
// A broken promise (not only a crash) stops the run: the reader must refuse bad bytes cleanly.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptPlayer.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/Device.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/AssetBundle.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "services/CrossPromoCatalogue.hpp"
#include "services/SendMail.hpp"

namespace fuzz {

// Where a broken promise goes: the fuzzer aborts so the input is kept; the replay test throws.
inline void (*onBrokenPromise)(const char* what) = nullptr;

inline void expect(bool ok, const char* what) {
    if (!ok) {
        if (onBrokenPromise) onBrokenPromise(what);
        std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

// One scratch folder per process (RAM-backed when there is one: the store syncs every write),
// emptied before each input and removed at exit.
class Scratch {
  public:
    Scratch() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        // A run that crashed left its folder; the owner's pid in the name tells which are stale.
        for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("ef-fuzz-", 0) != 0) continue;
            const long owner = std::strtol(n.c_str() + 8, nullptr, 10);
            if (owner > 0 && ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(e.path(), ec);
        }
        std::string pattern = (base / ("ef-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        const char* made = ::mkdtemp(pattern.data());
        expect(made != nullptr, "scratch folder");
        path = made;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

inline const std::filesystem::path& scratch() {
    static const Scratch dir;
    return dir.path;
}

inline void emptyScratch() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(scratch(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

// The preferences file a player's device may hold, in any state: the store opens it (or sets
// it aside), works for the run, and the next launch sees what this one wrote.
inline int preferencesFile(const std::uint8_t* data, std::size_t size) {
    emptyScratch();
    const std::filesystem::path file = scratch() / ef::PreferencesStore::kFileName;
    expect(ef::FileAccess::writeFileAtomic(file, std::span<const std::uint8_t>(data, size)),
           "write input file");
    bool persistent = false;
    {
        auto store = ef::PreferencesStore::openFile(file);
        expect(store != nullptr, "a store");
        persistent = store->persistent();
        for (const auto& [key, value] : store->all())
            expect(store->getInt(key, value ^ 1) == value, "all() matches getInt");
        store->setInt("HH", 12345);
        store->setInt("SC", 0);
        store->deleteKey("SC");
        expect(store->getInt("HH") == 12345 && !store->hasKey("SC"), "writes seen at once");
        store->save();
    }
    auto again = ef::PreferencesStore::openFile(file);
    if (persistent) {
        expect(again->persistent(), "file usable after the store wrote it");
        expect(again->getInt("HH") == 12345 && !again->hasKey("SC"), "writes kept across a reopen");
    }
    return 0;
}

// A downloaded or cached icon bundle: any bytes give a bundle or a refusal, and every sprite
// it lists either decodes to whole pixels or is refused.
inline int assetBundle(const std::uint8_t* data, std::size_t size) {
    auto bundle = ef::AssetBundle::fromMemory(std::vector<std::uint8_t>(data, data + size));
    if (!bundle) return 0;
    const std::vector<std::string> names = bundle->names();
    std::size_t tried = 0;
    for (const std::string& name : names) {
        if (++tried > 8) break;
        expect(bundle->contains(name), "listed sprite is contained");
        if (auto image = bundle->loadSprite(name)) {
            expect(image->width > 0 && image->height > 0 && image->width <= ef::AssetBundle::kMaxSide &&
                       image->height <= ef::AssetBundle::kMaxSide,
                   "sprite size within limits");
            expect(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4,
                   "whole pixels");
        }
    }
    expect(!bundle->loadSprite("no such sprite \x01"), "missing sprite refused");
    return 0;
}

// An automation script from the command line: any text gives steps or one "line N: ..." error;
// the steps it gives are ones the player can run (finite times and points, in time order).
inline int scriptReader(const std::uint8_t* data, std::size_t size) {
    const ScriptParse parsed = parseScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty()) {
        expect(parsed.steps.empty(), "no steps from a refused script");
        expect(parsed.error.rfind("line ", 0) == 0, "error names its line");
        return 0;
    }
    double last = 0;
    for (const ScriptStep& s : parsed.steps) {
        expect(std::isfinite(s.at) && s.at >= last, "steps in time order");
        last = s.at;
        expect(std::isfinite(s.from.x) && std::isfinite(s.from.y) && std::isfinite(s.to.x) &&
                   std::isfinite(s.to.y),
               "finite points");
        expect(s.seconds >= 0 && s.seconds <= 3600, "drag length in range");
        if (s.kind == ScriptStep::Kind::Press || s.kind == ScriptStep::Kind::Screenshot)
            expect(!s.name.empty(), "named");
    }
    return 0;
}

// The downloaded or cached catalogue: any text gives a catalogue or a reason; every game it keeps
// has a package safe for a store link and its icon named by the third word.
inline int catalogue(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto parsed =
        CrossPromoCatalogue::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!parsed) {
        expect(!error.empty(), "a refusal says why");
        return 0;
    }
    expect(
        parsed->packageCount >= 0 && parsed->entries.size() <= static_cast<std::size_t>(parsed->packageCount),
        "no more games than listed");
    for (const auto& e : parsed->entries) {
        expect(CrossPromoCatalogue::isSafePackageName(e.package), "safe package");
        const std::size_t a = e.package.find('.');
        const std::size_t b = e.package.find('.', a + 1);
        const std::size_t c = e.package.find('.', b + 1);
        expect(e.iconKey == e.package.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1),
               "icon named by the third word");
        expect(!e.iconKey.empty(), "icon name");
    }
    return 0;
}

// A settings file (`--settings FILE`): any bytes give settings or a refusal naming the file;
// a refusal changes nothing, and what is taken stays within the limits.
inline int settingsFile(const std::uint8_t* data, std::size_t size) {
    emptyScratch();
    const std::filesystem::path file = scratch() / "settings.json";
    expect(ef::FileAccess::writeFileAtomic(file, std::span<const std::uint8_t>(data, size)),
           "write input file");
    ef::Settings::resetToBuiltIn();
    const ef::Settings before = ef::Settings::current();
    const ef::Settings::LoadResult r = ef::Settings::loadFile(file);
    const ef::Settings& now = ef::Settings::current();
    if (!r.ok) {
        expect(r.error.find(file.string()) != std::string::npos, "a refusal names the file");
        expect(now.catalogueBaseUrl == before.catalogueBaseUrl && now.storeWebUrl == before.storeWebUrl &&
                   now.plainHttpToLoopback == before.plainHttpToLoopback &&
                   now.transferMaxSeconds == before.transferMaxSeconds,
               "a refused file changes nothing");
        return 0;
    }
    expect(size <= ef::Settings::kMaxFileBytes, "no file over the limit is taken");
    for (double limit : {now.transferStallSeconds, now.transferMaxSeconds})
        expect(std::isfinite(limit) && limit > 0 && limit <= 86400, "transfer limits in range");
    return 0;
}

// Undoes the mail link's escaping; false when anything but unreserved characters and %XX is in
// the text (a raw "&", "+", space or "?" could end the subject or body early).
inline bool unescapeQuery(std::string_view text, std::string& out) {
    auto hex = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_' || ch == '.' || ch == '~') {
            out += ch;
            continue;
        }
        if (ch != '%' || i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0) return false;
        out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
        i += 2;
    }
    return true;
}

// The feedback mail link (the only use of MyEscapeURL) for any device model and system text the
// phone reports: subject and body come out escaped whole and decode to exactly what was meant.
inline int escapeUrl(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = in.find('\0');
    const std::string model(in.substr(0, cut));
    const std::string system(cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1));
    ef::Device::overrideModel(model);
    ef::Device::overrideOperatingSystem(system);
    static const SendMail mail;
    const std::string link = mail.feedbackLink();
    const std::string head = "mailto:" + mail.email + "?subject=";
    expect(link.compare(0, head.size(), head) == 0, "link starts with the mailbox and subject");
    const std::string_view rest = std::string_view(link).substr(head.size());
    const std::size_t body = rest.find("&body=");
    expect(body != std::string_view::npos, "link has a body");
    std::string subject, text;
    expect(unescapeQuery(rest.substr(0, body), subject) && subject == SendMail::kProductTitle,
           "subject escaped whole");
    expect(unescapeQuery(rest.substr(body + 6), text), "body escaped whole");
    expect(text == SendMail::feedbackBody(ef::Device::productName(), model, system, ef::Device::version()),
           "body decodes to the device's details");
    return 0;
}

// Log lines slow the search down; EF_FUZZ_LOG=1 keeps them for reading a crash.
inline void quiet() { ef::Log::setEnabled(std::getenv("EF_FUZZ_LOG") != nullptr); }

}  // namespace fuzz
