/*
 * Turns a link into an argument vector for xdg-open and starts that program. open() gets the final
 * link from resolve(), where an empty string means refusal. It then looks at the shared
 * OpenerState under its mutex: while recording, the vector is stored and nothing is started;
 * otherwise launch() runs after the lock is released. A detached thread waits for the child, so a
 * failure of the opener itself reaches only the log.
 */
#include "platform/net/UrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/settings/Settings.hpp"

extern char** environ;

namespace ef {
namespace {

struct OpenerState {
    std::mutex mutex;
    bool recording = false;
    std::vector<std::vector<std::string>> launches;
};

OpenerState& state() {
    static OpenerState s;
    return s;
}

constexpr std::string_view kMarketDetails = "market://details?id=";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers borrow the strings in args, which must stay unchanged until the spawn call
    // returns. The list has to end with a null pointer.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::write("UrlOpener: cannot start " + args[0] + ": " + std::strerror(rc));
        return false;
    }
    // Reap the opener off the frame so it never lingers as a zombie.
    std::thread([pid, opener = args[0]] {
        int status = 0;
        // A non-zero exit and death by a signal both count as failure. open() has usually returned
        // true by then.
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            Log::write("UrlOpener: " + opener + " failed to open the link");
        }
    }).detach();
    return true;
}

// What may reach the opener, wherever it came from (a setting, a server, the code): one of our
// schemes, no control characters, never anything the opener could take for an option.
bool safeForOpener(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and so as
    // control characters.
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return false;
    }
    // The colon is part of each entry, so "httpsx:" does not pass as "https:".
    for (std::string_view scheme : {"https:", "http:", "mailto:", "market:"}) {
        if (startsWithNoCase(url, scheme)) return true;
    }
    return false;
}

}  // namespace

std::string UrlOpener::resolve(std::string_view url) {
    std::string target;
    if (startsWithNoCase(url, kMarketDetails)) {
        const std::string& store = Settings::current().storeWebUrl;
        const std::string_view package = url.substr(kMarketDetails.size());
        if (store.empty() || package.empty()) return {};
        target = store + std::string(package);
    } else if (!startsWithNoCase(url, "market:")) {
        target = std::string(url);
    }
    // Checked on the link as it is handed over: a store prefix from the settings is checked too.
    return safeForOpener(target) ? target : std::string();
}

bool UrlOpener::open(std::string_view url) {
    const std::string target = resolve(url);
    if (target.empty()) {
        std::string shown(url);
        // Keeps line breaks in a refused link from splitting the log line.
        std::replace_if(
            shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
        Log::write("UrlOpener: refused to open \"" + shown + "\"");
        return false;
    }
    std::vector<std::string> args{"xdg-open", target};
    {
        OpenerState& s = state();
        std::lock_guard lock(s.mutex);
        if (s.recording) {
            // The lock covers both the test and the store, so a launch cannot slip in between a
            // change of the switch.
            s.launches.push_back(std::move(args));
            return true;
        }
    }
    return launch(args);
}

void UrlOpener::setRecording(bool on) {
    std::lock_guard lock(state().mutex);
    state().recording = on;
}

std::vector<std::vector<std::string>> UrlOpener::recordedLaunches() {
    std::lock_guard lock(state().mutex);
    return state().launches;
}

std::vector<std::string> UrlOpener::recordedUrls() {
    std::lock_guard lock(state().mutex);
    std::vector<std::string> urls;
    // open() puts the link last in the vector, after the program name.
    for (const auto& l : state().launches) urls.push_back(l.back());
    return urls;
}

void UrlOpener::clearRecorded() {
    std::lock_guard lock(state().mutex);
    state().launches.clear();
}

}  // namespace ef
