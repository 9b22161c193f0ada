/*
 * Works out the folder for the game's state and tries to create it when it is asked for and
 * missing. set and get share the override under gMutex; get copies it, falls back to defaultPath
 * when it is empty, and touches the disk only after the lock is released.
 */
#include "platform/storage/DataPath.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/core/Log.hpp"

namespace ef {
namespace {
std::mutex gMutex;
std::filesystem::path gOverride;

std::filesystem::path homeDir() {
    // An empty HOME counts as unset. An empty result sends defaultPath to the current folder.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}
}  // namespace

std::filesystem::path DataPath::defaultPath() {
    // A relative XDG_DATA_HOME is to be ignored, like an unset one.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "emberfall";
    }
    std::filesystem::path home = homeDir();
    if (home.empty()) return std::filesystem::current_path() / "emberfall-data";
    return home / ".local" / "share" / "emberfall";
}

void DataPath::set(const std::filesystem::path& dir) {
    std::lock_guard lock(gMutex);
    // Made absolute now, so a later change of working directory does not move it.
    gOverride = dir.empty() ? dir : std::filesystem::absolute(dir);
}

std::filesystem::path DataPath::get() {
    std::filesystem::path dir;
    {
        std::lock_guard lock(gMutex);
        dir = gOverride;
    }
    if (dir.empty()) dir = defaultPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) Log::write("Cannot create the data folder " + dir.string() + ": " + ec.message());
    }
    return dir;
}

}  // namespace ef
