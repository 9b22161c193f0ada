/*
 * Answers questions about the machine and the application, and holds the requested sleep timeout.
 * Model and operating system are read from Linux system files and uname() on first request, then
 * cached under a mutex. The test overrides write into those same cached values. The sleep timeout
 * is a separate atomic, so reading it takes no lock.
 */
#include "platform/device/Device.hpp"

#include <sys/utsname.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include "platform/device/AndroidBridge.hpp"
#include "platform/settings/Settings.hpp"

namespace ef {
namespace {

struct DeviceState {
    std::mutex mutex;
    std::optional<std::string> model;
    std::optional<std::string> operatingSystem;
};

DeviceState& state() {
    static DeviceState s;
    return s;
}

std::atomic<int> gSleepTimeout{Device::kSystemSetting};

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// A file that cannot be opened leaves the line empty, so callers get an empty string and no error.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return trim(line);
}

std::string distributionName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        // The value is usually quoted, as in PRETTY_NAME="Some Linux 1"; one character is cut from
        // each end.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
            value = value.substr(1, value.size() - 2);
        }
        return trim(value);
    }
    return {};
}

std::string systemModel() {
    const std::string vendor = firstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    const std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
    // Trimming the joined text removes the space left over when vendor or product is missing. With
    // both missing nothing remains, and the fallback name is used.
    std::string model = trim(vendor + " " + product);
    return model.empty() ? "Generic Desktop" : model;
}

std::string systemOperatingSystem() {
    utsname u{};
    std::string kernel = "Linux";
    if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release;
    const std::string distribution = distributionName();
    return distribution.empty() ? kernel : kernel + " / " + distribution;
}

}  // namespace

std::string Device::model() {
    DeviceState& s = state();
    std::lock_guard lock(s.mutex);
    // The lock is held during the lookup, so threads asking at the same time cause only one read.
    if (!s.model) s.model = systemModel();
    return *s.model;
}

std::string Device::operatingSystem() {
    DeviceState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.operatingSystem) s.operatingSystem = systemOperatingSystem();
    return *s.operatingSystem;
}

std::string Device::productName() { return "Emberfall"; }

std::string Device::version() { return EMBERFALL_VERSION; }

std::string Device::applicationIdentifier() { return Settings::current().appIdentifier; }

bool Device::isAndroid() { return AndroidBridge::current().isAndroid(); }

void Device::setSleepTimeout(int timeout) { gSleepTimeout.store(timeout); }

int Device::sleepTimeout() { return gSleepTimeout.load(); }

// An empty optional clears the cache, so the next model() call asks the system again; a value
// simply looks like a finished lookup.
void Device::overrideModel(std::optional<std::string> model) {
    std::lock_guard lock(state().mutex);
    state().model = std::move(model);
}

void Device::overrideOperatingSystem(std::optional<std::string> description) {
    std::lock_guard lock(state().mutex);
    state().operatingSystem = std::move(description);
}

}  // namespace ef
