// The same seed and the same inputs give the same match, frame for frame: two autoplay runs
// from fresh data folders feed identical inputs and end in identical states, and a replay of
// the recording ends in that state too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game binary with `args`, its output into `log`; returns the exit code.
int runGame(const std::vector<std::string>& args, const fs::path& log) {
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
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The dump with the run's own data folder written as <data>: the only thing two runs may differ in.
std::string normalisedDump(const fs::path& dump, const fs::path& dataDir) {
    std::string text = readFile(dump);
    const std::string dir = dataDir.string();
    for (std::size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at))
        text.replace(at, dir.size(), "<data>");
    return text;
}

}  // namespace

TEST(Determinism, SameSeedAndInputsPlayTheSameMatchAndItsReplayToo) {
    TempDir tmp;
    const fs::path script = tmp.path / "script.jsonl";
    // Script steps ride along with autoplay, so both kinds of input are recorded and replayed.
    std::ofstream(script) << "{\"at\": 40, \"app\": \"pause\"}\n{\"at\": 41, \"app\": \"resume\"}\n"
                             "{\"at\": 55, \"drag\": [[300, 300], [520, 330]], \"seconds\": 0.5}\n"
                             "{\"at\": 90, \"key\": \"back\"}\n{\"at\": 120, \"tap\": [200, 400]}\n";
    auto autoplayRun = [&](const std::string& name) {
        const fs::path dir = tmp.path / name;
        return runGame(
            {"--headless", "--autoplay", "--seconds", "180", "--seed", "11", "--offline", "--script",
             script.string(), "--data-dir", dir.string(), "--record", (tmp.path / (name + ".rec")).string(),
             "--dump-state", (tmp.path / (name + ".json")).string()},
            tmp.path / (name + ".log"));
    };
    ASSERT_EQ(autoplayRun("a"), 0) << readFile(tmp.path / "a.log");
    ASSERT_EQ(autoplayRun("b"), 0) << readFile(tmp.path / "b.log");
    ASSERT_EQ(runGame({"--headless", "--replay", (tmp.path / "a.rec").string(), "--offline", "--data-dir",
                       (tmp.path / "c").string(), "--dump-state", (tmp.path / "c.json").string()},
                      tmp.path / "c.log"),
              0)
        << readFile(tmp.path / "c.log");

    // Autoplay answers what it sees every frame, so equal recordings mean equal frames all along.
    const std::string recA = readFile(tmp.path / "a.rec");
    EXPECT_EQ(recA, readFile(tmp.path / "b.rec"));
    const std::string a = normalisedDump(tmp.path / "a.json", tmp.path / "a");
    EXPECT_EQ(a, normalisedDump(tmp.path / "b.json", tmp.path / "b"));
    EXPECT_EQ(a, normalisedDump(tmp.path / "c.json", tmp.path / "c"));

    // Not a vacuous match: the game scene was reached and played, script steps were recorded.
    const nlohmann::json state = nlohmann::json::parse(a);
    EXPECT_EQ(state["scene"]["index"], 1);
    EXPECT_GT(state["frame"].get<long long>(), 10000);
    EXPECT_NE(recA.find("\"name\":\"fireButton\""), std::string::npos);
    EXPECT_NE(recA.find("\"script\":{\"app\":\"pause\""), std::string::npos);
    EXPECT_NE(recA.find("\"input\":\"move\""), std::string::npos);

    // A recording cut short (the run was killed before it finished writing) is refused.
    std::ofstream(tmp.path / "cut.rec") << recA.substr(0, recA.size() / 2);
    EXPECT_EQ(runGame({"--headless", "--replay", (tmp.path / "cut.rec").string(), "--data-dir",
                       (tmp.path / "d").string()},
                      tmp.path / "d.log"),
              2);
    EXPECT_NE(readFile(tmp.path / "d.log").find("line "), std::string::npos);
}
