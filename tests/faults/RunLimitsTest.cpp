// The game binary run as a player would run it: input that cannot be used ends the run at once
// with exit 2 and a message naming it, a headless run always ends, and the player's own failures
// (no display, window, font, sound device) are said on stderr.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FaultTestSupport.hpp"
#include "app/FontAtlas.hpp"
#include "app/FontFiles.hpp"
#include "platform/storage/FileAccess.hpp"

namespace {

struct GameRun {
    int code = -1;  // exit code; 124 when it had to be killed
    std::string err;
    double seconds = 0;
};

// Runs the game with `args` and `env` ("NAME=value" sets, "NAME" unsets); `inChild` runs first
// in the child (a mount namespace, say). Killed after `limit` seconds.
GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, double limit,
                const faults::fs::path& errFile, const std::function<bool()>& inChild = {}) {
    const auto began = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (inChild && !inChild()) ::_exit(faults::kSkipped);
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            if (eq == std::string::npos) {
                ::unsetenv(e.c_str());
            } else {
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(errFile.c_str(), "w", stderr))
            ::_exit(126);
        std::string exe = EMBERFALL_BINARY;
        std::vector<std::string> copy = args;
        std::vector<char*> argv{exe.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    GameRun r;
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() - began > std::chrono::duration<double>(limit)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.code = 124;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    r.err = ef::FileAccess::readText(errFile).value_or("");
    return r;
}

// Lines of stderr the game itself wrote ("emberfall: ..."), not the system libraries' chatter.
std::vector<std::string> ownLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("emberfall: ", 0) == 0) lines.push_back(l);
    return lines;
}

class RunLimits : public ::testing::Test {
  protected:
    faults::TempDir dir;
    faults::fs::path err() const { return dir / "stderr.txt"; }
    faults::fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(RunLimits, UnusableInputEndsTheRunWithExitTwoNamingIt) {
    const auto file = write("file", "not a folder");
    const auto wrongType = write("wrong.json", R"({"transferMaxSeconds": "sixty"})");
    const auto script =
        write("script.jsonl", "{\"at\": 1, \"press\": \"playButton\", \"whn\": \"scoped\"}\n");
    const auto recording = write(
        "run.jsonl", R"({"emberfallRecording":1,"seed":1,"scene":0,"frameSeconds":0.016666666666666666})"
                     "\n"
                     R"({"frames": 9000000000000000000})"
                     "\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;  // what stderr must mention
    };
    const std::string data = (dir / "data").string();
    const std::vector<Case> cases = {
        {{"--settings", "/dev/zero"}, {"/dev/zero", "64 KiB"}},
        {{"--settings", wrongType.string()}, {wrongType.string(), "transferMaxSeconds"}},
        {{"--seconds", "inf"}, {"\"inf\""}},
        {{"--seconds", "-1"}, {"\"-1\""}},
        {{"--size", "0x0"}, {"\"0x0\""}},
        {{"--soak", "inf"}, {"\"inf\""}},
        {{"--replay", recording.string()}, {recording.string(), "9000000000000000000"}},
        {{"--script", script.string()}, {script.string(), "line 1", "\"whn\""}},
        {{"--data-dir", file.string()}, {file.string(), "not a folder"}},
        {{"--data-dir", ""}, {"--data-dir"}},
        {{"--data-dir", (file / "sub").string()}, {(file / "sub").string(), "cannot be created"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--offline"};
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const GameRun r = runGame(args, {}, 30, err());
        EXPECT_EQ(r.code, 2) << r.err;
        for (const std::string& n : c.named)
            EXPECT_NE(r.err.find(n), std::string::npos) << n << " in " << r.err;
    }
}

TEST_F(RunLimits, HeadlessRunWithoutALengthOrAQuitStopsAfterTheStatedDefault) {
    // The last step at 70 s: the run goes on 10 s past it, then stops by itself.
    const auto script = write("script.jsonl", "{\"at\": 70, \"app\": \"focus\"}\n");
    const auto dump = dir / "state.json";
    const GameRun r = runGame({"--headless", "--offline", "--data-dir", (dir / "data").string(), "--script",
                               script.string(), "--dump-state", dump.string()},
                              {}, 240, err());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto state = nlohmann::json::parse(ef::FileAccess::readText(dump).value_or("{}"), nullptr, false);
    ASSERT_TRUE(state.is_object() && state.contains("frame")) << "no state dump";
    EXPECT_EQ(state["frame"].get<long long>(), 80 * 60);
}

TEST_F(RunLimits, PlayerSaysWhatFailedOnStderr) {
    const std::vector<std::string> window = {"--offline", "--size", "320x240", "--data-dir",
                                             (dir / "data").string()};
    const auto quit = write("quit.jsonl", "{\"at\": 0.5, \"quit\": true}\n");
    std::vector<std::string> quitting = window;
    quitting.insert(quitting.end(), {"--script", quit.string()});
    // Under the sanitizer the GL driver's own allocations at exit are not ours to answer for: the
    // windowed runs leave leak checks out (the headless runs keep them).
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> playerEnv = {
        "ALSOFT_DRIVERS=nosuch", "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"};

    // No display at all: it says so and ends instead of hunting for one.
    GameRun r = runGame(window, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", playerEnv[0], playerEnv[1]},
                        20, err());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.code, 124) << "the player hung without a display";
    EXPECT_NE(r.err.find("emberfall: no display"), std::string::npos) << r.err;

    // A video driver that has no GL: the window cannot be made.
    r = runGame(window, {"SDL_VIDEODRIVER=dummy", playerEnv[0], playerEnv[1]}, 20, err());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("emberfall: cannot open the window"), std::string::npos) << r.err;

    // No sound device: the game runs silent and says so once.
    r = runGame(quitting, {"SDL_VIDEODRIVER=offscreen", playerEnv[0], playerEnv[1]}, 60, err());
    if (r.err.find("cannot open the window") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
    EXPECT_EQ(r.code, 0) << r.err;
    const auto lines = ownLines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("sound device"), std::string::npos) << lines[0];

    // The font hidden by an empty folder mounted over it (root, in a mount namespace of its own).
    const faults::fs::path fonts = faults::fs::path(FontFiles::regular()).parent_path();
    r = runGame(quitting, {"SDL_VIDEODRIVER=offscreen", playerEnv[0], playerEnv[1]}, 60, err(), [&] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", fonts.c_str(), "tmpfs", MS_RDONLY, "size=4096") == 0;
    });
    if (r.code == faults::kSkipped) GTEST_SKIP() << "cannot mount over the font folder here";
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("emberfall: cannot read the font"), std::string::npos) << r.err;
}

}  // namespace
