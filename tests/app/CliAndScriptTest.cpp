/*
 * Checks how command-line flags and JSON-lines scripts are parsed, and how a parsed script plays
 * out frame by frame. Both parsers report failure through an error string, so an empty one is
 * asserted before the results are read. Playback tests hand the parsed steps to a player and call
 * it with run times they choose, so no real time passes. The player acts through global input
 * state, a screenshot callback and the return value of its per-frame call, and it asks a condition
 * callback whether a named moment holds.
 */
#include <gtest/gtest.h>

#include "app/Cli.hpp"
#include "app/RunRecording.hpp"
#include "app/ScriptPlayer.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"

TEST(Cli, ReadsTheHeadlessRunnerFlags) {
    const CliResult r = parseCli({"--headless", "--scene", "1", "--seconds", "12.5", "--seed", "7",
                                  "--data-dir", "/tmp/x", "--offline", "--size", "800x600"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, 1);
    EXPECT_DOUBLE_EQ(r.options.seconds, 12.5);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.online, false);
    EXPECT_EQ(r.options.width, 800);
    EXPECT_EQ(r.options.height, 600);
}

TEST(Cli, RefusesWhatItDoesNotKnow) {
    // One fault per list: an unknown flag, a missing value, a scene number that is refused, text
    // for a number, half a size, and two flags that exclude each other.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--frobnicate"},
                                               {"--scene"},
                                               {"--scene", "7"},
                                               {"--seconds", "soon"},
                                               {"--size", "12x"},
                                               {"--record", "a", "--replay", "b"}}) {
        EXPECT_NE(parseCli(args).error, "") << args[0];
    }
}

TEST(Script, ParsesEveryKindOfStepInTimeOrder) {
    const ScriptParse p = parseScript(
        "{\"at\": 2, \"press\": \"playButton\"}\n"
        "\n"
        "{\"at\": 1.5, \"tap\": [10, 20]}\n"
        "{\"at\": 3, \"drag\": [[0, 0], [100, 50]], \"seconds\": 0.25}\n"
        "{\"at\": 4, \"key\": \"back\"}\n"
        "{\"at\": 5, \"app\": \"blur\"}\n"
        "{\"at\": 6, \"screenshot\": \"a.png\"}\n"
        "{\"at\": 9, \"quit\": true}\n");
    ASSERT_EQ(p.error, "");
    // Seven steps from eight lines, as the blank one is skipped. The steps are sorted by time, so
    // the tap at 1.5 comes before the press at 2 although it was written after it.
    ASSERT_EQ(p.steps.size(), 7u);
    EXPECT_EQ(p.steps[0].kind, ScriptStep::Kind::Tap);
    EXPECT_EQ(p.steps[1].name, "playButton");
    EXPECT_FLOAT_EQ(p.steps[2].to.x, 100);
    EXPECT_DOUBLE_EQ(p.steps[2].seconds, 0.25);
    EXPECT_EQ(p.steps[6].kind, ScriptStep::Kind::Quit);
}

TEST(Script, NamesTheLineOfTheFirstMalformedStep) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c :
         {Case{"{\"at\": 1, \"quit\": true}\nnot json\n", "line 2:"}, Case{"{\"press\": \"x\"}\n", "line 1:"},
          Case{"{\"at\": -1, \"quit\": true}\n", "line 1:"}, Case{"{\"at\": 1, \"tap\": [1]}\n", "line 1:"},
          Case{"{\"at\": 1, \"tap\": [1, 2], \"quit\": true}\n", "line 1:"},
          Case{"{\"at\": 1, \"key\": \"menu\"}\n", "line 1:"},
          Case{"\n\n{\"at\": 1, \"app\": \"sleep\"}\n", "line 3:"}, Case{"[1, 2]\n", "line 1:"},
          Case{R"({"at": 1, "pad": {"button": "z"}})", "line 1:"},
          Case{R"({"at": 1, "pad": {"axis": "rightx"}})", "line 1:"},
          Case{R"({"at": 1, "pad": {"axis": "rightx", "value": 2}})", "line 1:"},
          Case{R"({"at": 1, "pad": {"button": "a", "axis": "rightx", "value": 0}})", "line 1:"},
          Case{R"({"at": 1, "pad": {"button": "a", "seconds": -1}})", "line 1:"},
          Case{R"({"at": 1, "pad": {"connected": 1}})", "line 1:"},
          Case{R"({"at": 1, "pad": "a"})", "line 1:"}}) {
        const ScriptParse p = parseScript(c.text);
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << c.text << " -> " << p.error;
        // A failed parse hands back no steps at all, even when, as in the first case, an earlier
        // line was valid.
        EXPECT_TRUE(p.steps.empty());
    }
}

TEST(Script, PadStepsPressHoldAndPlugTheController) {
    const ScriptParse p = parseScript(R"({"at": 1, "pad": {"button": "a"}}
{"at": 2, "pad": {"button": "start", "seconds": 0.5}}
{"at": 3, "pad": {"axis": "rightx", "value": -0.5, "seconds": 1}}
{"at": 4, "pad": {"connected": false}}
)");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.steps.size(), 4u);
    for (const ScriptStep& s : p.steps) EXPECT_EQ(s.kind, ScriptStep::Kind::Pad);
    EXPECT_EQ(p.steps[0].name, "a");
    EXPECT_DOUBLE_EQ(p.steps[1].seconds, 0.5);
    EXPECT_TRUE(p.steps[2].padAxis);
    EXPECT_DOUBLE_EQ(p.steps[2].value, -0.5);
    EXPECT_EQ(p.steps[3].name, "connected");
    EXPECT_DOUBLE_EQ(p.steps[3].value, 0);

    // Played: A is down for one frame, the stick holds for its second and centres again.
    ef::GamePad::reset();
    ScriptPlayer player(p.steps);
    ef::Engine engine;
    // The player must run before the input latches its frame; the other way round, a press would
    // show up one frame late.
    auto frameAt = [&](double t) {
        player.beforeFrame(engine, t);
        ef::Input::beginFrame();
    };
    frameAt(1.0);
    // No step has plugged the pad in explicitly; the button step at 1.0 is enough to make it
    // connected.
    EXPECT_TRUE(ef::GamePad::connected());
    EXPECT_TRUE(ef::GamePad::getButtonDown(ef::PadButton::A));
    frameAt(1.02);
    EXPECT_FALSE(ef::GamePad::getButton(ef::PadButton::A));
    // The jump from 1.02 to 3.0 passes the whole start-button step, 2.0 to 2.5, and the stick step
    // must still begin on this frame.
    frameAt(3.0);
    EXPECT_FLOAT_EQ(ef::GamePad::axis(ef::PadAxis::RightX), -0.5f);
    frameAt(3.5);
    EXPECT_FLOAT_EQ(ef::GamePad::axis(ef::PadAxis::RightX), -0.5f);
    // Two things fall on this frame: the stick's second, begun at 3.0, runs out, and the unplug
    // step is due.
    frameAt(4.0);
    EXPECT_FLOAT_EQ(ef::GamePad::axis(ef::PadAxis::RightX), 0.0f);
    EXPECT_FALSE(ef::GamePad::connected());
    EXPECT_TRUE(ef::GamePad::disconnectedThisFrame());
    EXPECT_TRUE(player.finished());
    // Input state is global, so it is reset to keep this pad from showing up in later tests.
    ef::Input::reset();
}

TEST(Script, ScreenshotsCanWaitForAMomentOfTheGame) {
    // The parser asks this predicate whether a moment's name exists, which is how "teatime" below
    // becomes an error.
    auto known = [](const std::string& n) { return n == "bulletTime"; };
    const ScriptParse ok = parseScript(
        "{\"at\": 1, \"screenshot\": \"a.png\", \"when\": \"bulletTime\", \"within\": 9, \"after\": 0.5}\n",
        known);
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.steps[0].when, "bulletTime");
    EXPECT_DOUBLE_EQ(ok.steps[0].within, 9);
    EXPECT_DOUBLE_EQ(ok.steps[0].after, 0.5);
    EXPECT_NE(parseScript("{\"at\": 1, \"screenshot\": \"a.png\", \"when\": \"teatime\"}\n", known).error,
              "");
}

// A picture named for a moment shows it: a moment that ends before the picture's wait is over is
// waited for again, and one that never comes is shot anyway when its window closes.
TEST(Script, AScreenshotsMomentMustStillHoldWhenItsWaitEnds) {
    auto known = [](const std::string& n) { return n == "scoped"; };
    const ScriptParse p = parseScript(
        "{\"at\": 0, \"screenshot\": \"a.png\", \"when\": \"scoped\", \"within\": 9, \"after\": 0.5}\n"
        "{\"at\": 0, \"screenshot\": \"b.png\", \"when\": \"scoped\", \"within\": 1, \"after\": 0.5}\n",
        known);
    ASSERT_EQ(p.error, "");
    ScriptPlayer player(p.steps);
    ef::Engine engine;
    bool scoped = false;
    player.condition = [&](const std::string&) { return scoped; };
    std::vector<std::pair<std::string, double>> shots;
    double t = 0;
    // The run time is captured by reference, so each shot is stored with the time of the frame
    // that took it.
    player.onScreenshot = [&](const std::string& f) { shots.emplace_back(f, t); };
    // Scoped from 1.0 to 1.3 (shorter than the wait), then from 3.0 on.
    for (; t < 5.0; t += 0.1) {
        // The limits lie halfway between frame times, so rounding from adding 0.1 over and over
        // cannot shift an edge by a frame.
        scoped = (t > 0.95 && t < 1.25) || t > 2.95;
        player.beforeFrame(engine, t);
    }
    ASSERT_EQ(shots.size(), 2u);
    // b's window closed while the scope was down: taken anyway, once, its wait after the close.
    EXPECT_EQ(shots[0].first, "b.png");
    // The moment comes at 1.0, but the scope is down again when the half second ends near 1.5, so
    // no picture is due then. The tolerance is just over one 0.1 s frame.
    EXPECT_NEAR(shots[0].second, 2.1, 0.11);
    // a waited for the scope to come up again and stay up half a second.
    EXPECT_EQ(shots[1].first, "a.png");
    // The second moment comes at 3.0, well inside the window of 9 seconds, and half a second later
    // gives 3.5.
    EXPECT_NEAR(shots[1].second, 3.5, 0.11);
    EXPECT_TRUE(player.finished());
}

// A quit that waits for a moment ends the run `after` seconds once the moment came, or that long
// past `within` when it never comes; a recording keeps the wait, or its replay would end at once.
TEST(Script, AQuitCanWaitForAMomentOfTheGame) {
    const std::string text =
        "{\"at\": 1, \"quit\": true, \"when\": \"dragonsInView\", \"within\": 30, \"after\": 2}\n";
    const ScriptParse p = parseScript(text, [](const std::string& n) { return n == "dragonsInView"; });
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.steps.size(), 1u);
    EXPECT_EQ(p.steps[0].kind, ScriptStep::Kind::Quit);
    EXPECT_EQ(p.steps[0].when, "dragonsInView");

    struct Case {
        double momentAt;                   // run time the moment comes; past the end: never
        double lastGoingFrame, quitFrame;  // frames every 0.5 s
    };
    // The step is due at 1 with a window of 30 and a wait of 2. A moment at 10 ends the run at 10
    // + 2 = 12. One that holds from the start does not count before the step is due, so the run
    // still goes at 3 and ends at 3.5. One that never comes gives 1 + 30 + 2 = 33, still going,
    // and the end on the next frame.
    for (const Case c : {Case{10, 11.5, 12}, Case{0, 3, 3.5}, Case{99, 33, 33.5}}) {
        ScriptPlayer player(p.steps);
        ef::Engine engine;
        double now = 0;
        player.condition = [&](const std::string&) { return now >= c.momentAt; };
        for (now = 0; now <= c.lastGoingFrame + 1e-9; now += 0.5)
            ASSERT_TRUE(player.beforeFrame(engine, now)) << "moment at " << c.momentAt << ", quit at " << now;
        now = c.quitFrame;
        // A false return is how the player tells its caller to end the run.
        EXPECT_FALSE(player.beforeFrame(engine, now)) << "moment at " << c.momentAt;
    }

    // Written out and parsed again without a name predicate, in which case the moment's name is
    // accepted as it stands.
    const ScriptParse back = parseScript(scriptStepJson(p.steps[0]).dump());
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.steps[0].when, "dragonsInView");
    EXPECT_DOUBLE_EQ(back.steps[0].within, 30);
    EXPECT_DOUBLE_EQ(back.steps[0].after, 2);
}
