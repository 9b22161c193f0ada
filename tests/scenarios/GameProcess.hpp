#pragma once
// Running the game binary from a test: a scratch folder, reading a file back, a run's exit code.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace game_process {

namespace fs = std::filesystem;

using ::TempDir;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game binary with `args`, its output into `log`; returns the exit code. With
// `stallSeconds`, the run is stopped for that long of wall time soon after it starts.
inline int runGame(const std::vector<std::string>& args, const fs::path& log, unsigned stallSeconds = 0) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::string exe = EMBERFALL_BINARY;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        FILE* out = std::freopen(log.c_str(), "w", stdout);
        if (!out || ::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    if (stallSeconds > 0) {
        ::usleep(100 * 1000);
        ::kill(pid, SIGSTOP);
        ::sleep(stallSeconds);
        ::kill(pid, SIGCONT);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace game_process
