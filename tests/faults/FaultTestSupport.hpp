#pragma once
// Helpers for the fault tests: scratch folders, a piece of code run in a forked child (killed,
// or on a tiny disk of its own), the game binary run as a child, and one launch of the
// catalogue with its panel.
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.hpp"

namespace faults {

namespace fs = std::filesystem;

using ::TempDir;

constexpr int kSkipped = 77;

// A child running `body`; the caller waits for it or kills it.
inline pid_t startChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

// Exit code of the child, or 128 + signal when it was killed.
inline int waitChild(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

inline int inChild(const std::function<int()>& body) { return waitChild(startChild(body)); }

// Runs `body` in a child that sees `dir` as a fresh tmpfs of `bytes` bytes; kSkipped when this
// machine does not let us mount one (not root, or no mount namespaces).
inline int onTinyDisk(const fs::path& dir, std::size_t bytes, const std::function<int()>& body) {
    return inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0) return kSkipped;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kSkipped;
        const std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) return kSkipped;
        return body();
    });
}

// Runs `body` in a child that sees `dir` as a read-only bind of itself (root ignores file modes,
// so only a read-only mount refuses it writes); kSkipped when no mount namespace can be had.
inline int onReadOnlyFolder(const fs::path& dir, const std::function<int()>& body) {
    return inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0) return kSkipped;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kSkipped;
        if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return kSkipped;
        if (::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return kSkipped;
        return body();
    });
}

// Fills the disk holding `filler` until it refuses, then gives back `spare` bytes.
inline void fillDiskLeaving(const fs::path& filler, std::size_t spare) {
    {
        std::FILE* f = std::fopen(filler.c_str(), "wb");
        if (!f) return;
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    std::error_code ec;
    const auto size = fs::file_size(filler, ec);
    if (!ec) fs::resize_file(filler, size > spare ? size - spare : 0, ec);
}

// Starts the game binary with `args`, its output into `log`.
inline pid_t startGame(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::string exe = EMBERFALL_BINARY;
        std::vector<std::string> copy = args;
        std::vector<char*> argv{exe.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen(log.c_str(), "w", stdout) || ::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

inline std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace faults
