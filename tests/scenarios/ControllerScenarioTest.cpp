// A whole game played with the controller through script pad steps: from the menu into a
// match, aim at a dragon with the right stick, fire with the trigger, pause with Start, open the
// options with the D-pad and A, change a value, back out with B and resume with A. Each step is
// checked in the state dump of a run cut off just after it; the whole run is then recorded and
// replayed to the same end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;
using game_process::readFile;
using game_process::runGame;
using game_process::TempDir;
using nlohmann::json;

// Seed 7: the first dragon comes in about ten degrees above the crosshair, a little right.
const char* const kScript[] = {
    R"({"at": 1.5, "pad": {"button": "a"}})",  // play (the menu's main button has the focus)
    R"({"at": 3.0, "pad": {"button": "a"}})",  // skip the intro
    R"({"at": 17.0, "pad": {"axis": "righty", "value": -0.4, "seconds": 1}})",
    R"({"at": 18.2, "pad": {"axis": "rightx", "value": 0.3, "seconds": 0.6}})",
    R"({"at": 19.0, "pad": {"axis": "righttrigger", "value": 1, "seconds": 0.1}})",
    R"({"at": 21.0, "pad": {"button": "start"}})",
    R"({"at": 21.5, "pad": {"button": "dpdown"}})",  // shows the focus on RESUME
    R"({"at": 21.7, "pad": {"button": "dpdown"}})",
    R"({"at": 21.9, "pad": {"button": "dpdown"}})",
    R"({"at": 22.1, "pad": {"button": "dpdown"}})",  // OPTIONS
    R"({"at": 22.3, "pad": {"button": "a"}})",
    R"({"at": 22.5, "pad": {"button": "dpright"}})",  // look sensitivity 1.00 -> 1.05
    R"({"at": 22.7, "pad": {"button": "b"}})",        // back on OPTIONS, which opened the page
    R"({"at": 22.9, "pad": {"button": "dpup"}})",
    R"({"at": 23.1, "pad": {"button": "dpup"}})",
    R"({"at": 23.3, "pad": {"button": "dpup"}})",
    R"({"at": 23.5, "pad": {"button": "a"}})",  // RESUME
};

class ControllerScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        // A player who has seen the story: the second play goes through the short intro.
        fs::create_directories(tmp.path / "seen");
        std::ofstream(tmp.path / "first.jsonl") << R"({"at": 1, "press": "playButton"})"
                                                   "\n"
                                                << R"({"at": 2, "quit": true})"
                                                   "\n";
        ASSERT_EQ(runGame({"--headless", "--offline", "--data-dir", (tmp.path / "seen").string(), "--script",
                           (tmp.path / "first.jsonl").string()},
                          tmp.path / "first.log"),
                  0);
    }
    // The dump of a run of the script cut off at `until` seconds, from a copy of the data folder.
    json runUntil(double until, const std::vector<std::string>& extra = {}) {
        const fs::path data = tmp.path / ("run" + std::to_string(++runs));
        fs::copy(tmp.path / "seen", data, fs::copy_options::recursive);
        const fs::path script = data.string() + ".jsonl";
        {
            std::ofstream out(script);
            for (const char* line : kScript) out << line << "\n";
            out << R"({"at": )" << until << R"(, "quit": true})"
                << "\n";
        }
        std::vector<std::string> args{"--headless",   "--offline",
                                      "--seed",       "7",
                                      "--data-dir",   data.string(),
                                      "--script",     script.string(),
                                      "--dump-state", data.string() + ".json"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(runGame(args, data.string() + ".log"), 0) << readFile(data.string() + ".log");
        return json::parse(readFile(data.string() + ".json"), nullptr, false);
    }
    static bool hasPanel(const json& d, const std::string& name) {
        for (const auto& p : d["panels"])
            if (p == name) return true;
        return false;
    }

    TempDir tmp;
    int runs = 0;
};

TEST_F(ControllerScenario, FromTheMenuToAShotAndThroughTheOptionsWithThePadAlone) {
    json d = runUntil(16.5);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scene"]["index"], 1) << "A took the menu into a match";
    EXPECT_TRUE(d["padConnected"]);
    EXPECT_EQ(d["look"]["yaw"], 0.0);
    ASSERT_TRUE(d.contains("nearestDragon"));
    EXPECT_GT(d["nearestDragon"]["degrees"].get<double>(), 5.0);

    d = runUntil(19.05);
    EXPECT_GT(d["look"]["pitch"].get<double>(), 5.0) << "the stick pushed up looked up";
    EXPECT_GT(d["look"]["yaw"].get<double>(), 0.5) << "and right";
    EXPECT_LT(d["nearestDragon"]["degrees"].get<double>(), 1.0) << "the dragon is in the sights";
    EXPECT_EQ(d["gun"]["ammoIn"], 0) << "the trigger fired the round";

    d = runUntil(21.3);
    EXPECT_TRUE(d["gamePaused"]);
    EXPECT_EQ(d["timeScale"], 0.0);
    EXPECT_TRUE(hasPanel(d, "pausePanel"));

    d = runUntil(22.2);
    EXPECT_EQ(d["focus"], "optionsButton");

    d = runUntil(22.4);
    EXPECT_TRUE(hasPanel(d, "optionsPanel"));
    EXPECT_TRUE(hasPanel(d, "pausePanel"));
    EXPECT_EQ(d["focus"], "lookSensitivitySlider");
    EXPECT_FALSE(d["prefs"].contains("OptLookSensitivity"));

    d = runUntil(22.6);
    EXPECT_EQ(d["prefs"]["OptLookSensitivity"], 105);

    d = runUntil(22.8);
    EXPECT_FALSE(hasPanel(d, "optionsPanel")) << "B closed the options";
    EXPECT_TRUE(hasPanel(d, "pausePanel")) << "and the match is still paused under them";
    EXPECT_TRUE(d["gamePaused"]);
    EXPECT_EQ(d["focus"], "optionsButton");

    d = runUntil(23.4);
    EXPECT_EQ(d["focus"], "resumeButton");

    d = runUntil(24.0);
    EXPECT_FALSE(d["gamePaused"]);
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_FALSE(hasPanel(d, "pausePanel"));
    EXPECT_EQ(d["prefs"]["OptLookSensitivity"], 105);
}

TEST_F(ControllerScenario, PadStepsAreRecordedAndReplayedLikeEveryOtherInput) {
    const fs::path rec = tmp.path / "pad.rec";
    const json played = runUntil(24.0, {"--record", rec.string()});
    const std::string recording = readFile(rec);
    EXPECT_NE(recording.find(R"("pad":{"button":"dpright")"), std::string::npos) << recording;
    EXPECT_NE(recording.find(R"("axis":"righty")"), std::string::npos);
    const fs::path data = tmp.path / "replay";
    fs::copy(tmp.path / "seen", data, fs::copy_options::recursive);
    ASSERT_EQ(runGame({"--headless", "--replay", rec.string(), "--offline", "--data-dir", data.string(),
                       "--dump-state", (tmp.path / "replay.json").string()},
                      tmp.path / "replay.log"),
              0)
        << readFile(tmp.path / "replay.log");
    const json replayed = json::parse(readFile(tmp.path / "replay.json"));
    for (const char* k : {"look", "gun", "panels", "gamePaused", "frame", "score"})
        EXPECT_EQ(replayed[k], played[k]) << k;
    EXPECT_EQ(replayed["prefs"]["OptLookSensitivity"], 105);
}

}  // namespace
