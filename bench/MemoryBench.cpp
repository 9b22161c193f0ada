// Peak resident memory of the player as whole processes: headless, and windowed set against a
// bare SDL GL window drawing one triangle on the same driver (the memory any GL window costs).
// Rounds interleave the three runs. A process's peak is the highest of its resident set read
// every 20 ms while it runs and the kernel's ru_maxrss at its end: ru_maxrss alone came out
// 1 - 2 MB under the resident set the process was seen to hold, the bare window's too (the
// kernel keeps its resident counts per CPU and sums them only now and then: the likely cause).
// The windowed runs need a display ($DISPLAY; `make bench` starts a virtual one if none).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Figures.hpp"

namespace {

constexpr int kRounds = 5;
// The headless player's length of autoplay: its frames are of fixed length, so the same course.
constexpr const char* kSeconds = "60";
// The windowed player follows a course rather than the clock, so a busy machine measures the same
// moments as an idle one: autoplay from the menu through the story into the match, then quit this
// many seconds after three dragons first fly there (some 25 s into the match, past its first shots).
constexpr const char* kMatchSeconds = "5";

// The higher of VmHWM and VmRSS in a /proc/PID/status, kB; 0 once the process is gone.
long residentKb(const std::string& statusPath) {
    std::ifstream in(statusPath);
    long highest = 0;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0)
            highest = std::max(highest, std::strtol(line.c_str() + 6, nullptr, 10));
    return highest;
}

// Whether a windowed run's state dump shows it followed the course: it ended in the match, and
// the moment it waited for came.
bool followedTheCourse(const std::filesystem::path& dump) {
    std::ifstream in(dump);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("\"name\": \"Game") != std::string::npos &&
           text.find("did not come") == std::string::npos;
}

// Runs the command with its output thrown away; peak resident MiB, or a negative number.
double peakMiB(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    long highest = 0;  // kB
    const std::string proc = "/proc/" + std::to_string(pid) + "/status";
    for (;;) {
        highest = std::max(highest, residentKb(proc));
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0) return -1;
        usleep(20000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(std::max(highest, usage.ru_maxrss)) / 1024.0;
}

void PlayerPeakMemory(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("emberfall-mem-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "course.json").string();
    std::ofstream(script)
        << "{\"at\": 0, \"quit\": true, \"when\": \"dragonsInView\", \"within\": 300, \"after\": "
        << kMatchSeconds << "}\n";
    const bool display = std::getenv("DISPLAY") != nullptr;
    std::vector<double> headless, windowed, bare, net;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const std::string data = (dir / ("data" + std::to_string(round))).string();
            std::filesystem::remove_all(data);
            const double h = peakMiB({EMBERFALL_PLAYER, "--headless", "--autoplay", "--seconds", kSeconds,
                                      "--offline", "--data-dir", data + "h"});
            if (h > 0) headless.push_back(h);
            if (!display) continue;
            const double b = peakMiB({EMBERFALL_BARE_WINDOW, "3"});
            const std::filesystem::path dump = dir / ("state" + std::to_string(round) + ".json");
            const double w = peakMiB({EMBERFALL_PLAYER, "--autoplay", "--script", script, "--offline",
                                      "--data-dir", data + "w", "--dump-state", dump.string()});
            if (w > 0 && !followedTheCourse(dump)) {
                std::printf("PlayerPeakMemory: round %d left the course (see its state dump); not counted\n",
                            round + 1);
                continue;
            }
            if (b > 0 && w > 0) {
                bare.push_back(b);
                windowed.push_back(w);
                net.push_back(w - b);
            }
        }
    }
    std::filesystem::remove_all(dir);
    state.counters["headless_MiB"] = Figures::of(headless).median;
    Figures::add(std::string("peak resident memory, headless player, ") + kSeconds + " s of autoplay", "",
                 headless, "MiB", "<= 28 MB");
    if (!display) {
        std::printf("PlayerPeakMemory: no $DISPLAY, the windowed figure is left out\n");
        return;
    }
    state.counters["windowed_MiB"] = Figures::of(windowed).median;
    state.counters["bare_window_MiB"] = Figures::of(bare).median;
    const std::string course = std::string("autoplay from the menu through the story into the match, to ") +
                               kMatchSeconds + " s after three dragons first fly";
    Figures::add("peak resident memory, windowed player, " + course,
                 "minus a bare SDL GL window drawing one triangle", net, "MiB", "<= 25 MB");
    Figures::add("peak resident memory, windowed player, " + course, "", windowed, "MiB", "-");
    Figures::add("peak resident memory, bare SDL GL window, one triangle", "", bare, "MiB", "-");
}
BENCHMARK(PlayerPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
