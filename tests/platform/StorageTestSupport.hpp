#pragma once
// Helpers for the storage tests: a scratch folder, and running a piece of code in a forked
// child (for kills, file-size limits and a tiny disk) that reports back by exit code.
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.hpp"
#include "support/TempDir.hpp"

namespace storage_test {

using ::TempDir;

constexpr int kSkipped = 77;

// Exit code of `body` run in a child, or 128 + signal when the child was killed.
inline int inChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Runs `body` in a child that sees `dir` as a fresh tmpfs of `bytes` bytes; kSkipped when this
// machine does not let us mount one.
inline int onTinyDisk(const std::filesystem::path& dir, std::size_t bytes, const std::function<int()>& body) {
    return inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0) return kSkipped;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kSkipped;
        std::string size = "size=" + std::to_string(bytes);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) return kSkipped;
        return body();
    });
}

inline int countLines(std::string_view needle) {
    auto lines = ef::Log::recent();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(needle) != std::string::npos;
    }));
}

inline std::vector<std::string> folderNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace storage_test
