// The same seed and the same inputs give the same match, frame for frame: two autoplay runs
// from fresh data folders feed identical inputs and end in identical states, and a replay of
// the recording ends in that state too.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;
using game_process::readFile;
using game_process::runGame;
using game_process::TempDir;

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

// Online, with three lives, autoplay loses matches and accepts revives: the rewarded video
// loads, plays and pays out on the engine's clock, so a run stalled for seconds of wall time
// in the middle plays the same match as one that was not.
TEST(Determinism, RunsThatAcceptARevivePlayTheSameMatchAlsoWhenTheWallClockStalls) {
    TempDir tmp;
    // A catalogue address no request can reach, refused at once (no network traffic).
    std::ofstream(tmp.path / "settings.json") << readFile(EMBERFALL_SOURCE_DIR "/data/settings.json");
    std::string settings = readFile(tmp.path / "settings.json");
    const std::string from = "https://promo.larkmoor.example";
    ASSERT_NE(settings.find(from), std::string::npos);
    settings.replace(settings.find(from), from.size(), "offline://catalogue");
    std::ofstream(tmp.path / "settings.json", std::ios::trunc) << settings;
    auto reviveRun = [&](const std::string& name, unsigned stall) {
        return runGame({"--headless", "--autoplay", "--seconds", "300", "--seed", "11", "--online", "--lives",
                        "3", "--settings", (tmp.path / "settings.json").string(), "--data-dir",
                        (tmp.path / name).string(), "--record", (tmp.path / (name + ".rec")).string(),
                        "--dump-state", (tmp.path / (name + ".json")).string()},
                       tmp.path / (name + ".log"), stall);
    };
    ASSERT_EQ(reviveRun("a", 0), 0) << readFile(tmp.path / "a.log");
    ASSERT_EQ(reviveRun("stalled", 3), 0) << readFile(tmp.path / "stalled.log");

    const std::string rec = readFile(tmp.path / "a.rec");
    EXPECT_EQ(rec, readFile(tmp.path / "stalled.rec"));
    const std::string a = normalisedDump(tmp.path / "a.json", tmp.path / "a");
    EXPECT_EQ(a, normalisedDump(tmp.path / "stalled.json", tmp.path / "stalled"));
    EXPECT_NE(rec.find("\"name\":\"reviveAcceptButton\""), std::string::npos);
    EXPECT_NE(a.find("Video for Revive"), std::string::npos) << "an accepted revive was paid out";
}
