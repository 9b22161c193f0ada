#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "app/PlayerApp.hpp"
#include "match/GameOptions.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "support/SceneFixture.hpp"

namespace {

using Item = GameOptions::Item;

// The player's window options in a real window (a display is needed: Xvfb in CI).
class WindowOptionsTest : public SceneFixture {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ef::PreferencesStore::resetShared();
        addScene("empty", [](ef::Scene& s) {
            ef::SceneObject& cam = s.createObject("cam");
            cam.tag = "MainCamera";
            cam.addComponent<ef::Camera>();
        });
    }
    void TearDown() override {
        ef::PreferencesStore::resetShared();
        ef::Screen::setSize(1280, 720);
    }
    // Real seconds at which each frame began.
    std::vector<double> run(long long frames, const std::function<void(long long)>& atFrame = {}) {
        PlayerApp app;
        PlayerOptions o;
        o.engine = &engine;
        o.width = 640;
        o.height = 360;
        o.vsync = false;
        o.maxFrames = frames;
        std::vector<double> starts;
        o.onFrame = [&](double t) {
            if (atFrame) atFrame(static_cast<long long>(starts.size()));
            starts.push_back(t);
        };
        EXPECT_EQ(app.run(o), 0);
        return starts;
    }
};

TEST_F(WindowOptionsTest, TheFrameCapHoldsTheWindowsFrameRate) {
    GameOptions::set(Item::FrameCap, 30);
    const std::vector<double> starts = run(12);
    ASSERT_EQ(starts.size(), 12u);
    // Frames keep to a grid of 1/cap: over any stretch, at most one frame more than the cap
    // allows (a busy machine only spreads them further).
    auto heldTo = [](const std::vector<double>& t, std::size_t from, std::size_t to, int cap) {
        for (std::size_t i = from; i < to; ++i)
            for (std::size_t j = i + 1; j < to; ++j)
                EXPECT_GE(t[j] - t[i], static_cast<double>(j - i - 1) / cap - 0.001) << i << ".." << j;
    };
    heldTo(starts, 0, starts.size(), 30);
    EXPECT_GE(starts.back() - starts.front(), 10.0 / 30 - 0.001);
    // Changed during the run, the cap takes effect from the next frame on.
    const std::vector<double> faster = run(16, [](long long frame) {
        if (frame == 6) GameOptions::set(Item::FrameCap, 120);
    });
    heldTo(faster, 0, 7, 30);
    heldTo(faster, 7, faster.size(), 120);
}

TEST_F(WindowOptionsTest, FullScreenFillsTheDisplayAndWindowedGoesBack) {
    std::vector<int> widths;
    run(12, [&](long long frame) {
        if (frame == 3) GameOptions::set(Item::FullScreen, 1);
        if (frame == 7) GameOptions::set(Item::FullScreen, 0);
        widths.push_back(ef::Screen::width());
    });
    ASSERT_EQ(widths.size(), 12u);
    EXPECT_EQ(widths[2], 640);
    EXPECT_GT(widths[6], 640) << "full screen takes the display's size";
    EXPECT_EQ(widths[11], 640);
}

// The window opens while the first scene loads on another thread: open() must leave the game
// alone (the screen's size included) and run() must use the window open() made, whether the
// display connection was started ahead (while the preferences load) or by open() itself.
TEST_F(WindowOptionsTest, OpenLeavesTheGameAloneAndRunDrawsInThatWindow) {
    for (const bool videoFirst : {false, true}) {
        SCOPED_TRACE(videoFirst ? "video started ahead" : "video started by open()");
        ef::Screen::setSize(1280, 720);
        PlayerApp app;
        if (videoFirst) app.startVideo();
        PlayerOptions o;
        o.width = 640;
        o.height = 360;
        o.vsync = false;
        ASSERT_TRUE(app.open(o));
        EXPECT_EQ(ef::Screen::width(), 1280) << "open() told the game the screen's size";
        o.engine = &engine;
        o.maxFrames = 2;
        std::vector<int> widths;
        o.onFrame = [&](double) { widths.push_back(ef::Screen::width()); };
        EXPECT_EQ(app.run(o), 0);
        EXPECT_EQ(widths, (std::vector<int>{640, 640}));
    }
}

// A frame-cost run is long; a SIGTERM (a quit event once the window is open) must end it at the
// next round, as it ends play, instead of running every round first.
TEST_F(WindowOptionsTest, ATerminatedFrameCostRunStopsAtTheNextRound) {
    PlayerApp app;
    PlayerOptions o;
    o.width = 320;
    o.height = 180;
    o.vsync = false;
    ASSERT_TRUE(app.open(o));
    o.engine = &engine;
    std::raise(SIGTERM);
    const FrameCosts c = app.benchmark(o, 1000000, 1000000);
    EXPECT_EQ(c.frames, 0);
}

// The player's stored full-screen and vsync options fold into the command line's: full screen
// when either asks, vsync only when neither turns it off.
TEST(WindowStoredOptionsTest, CommandLineAndStoredOptionsCombine) {
    struct Case {
        bool cliFull, cliVsync;
        int storedFull, storedVsync;  // -1: never stored (the defaults: windowed, vsync)
        bool full, vsync;
    };
    const Case cases[] = {
        {false, true, -1, -1, false, true}, {true, true, 0, 1, true, true},
        {false, true, 1, 1, true, true},    {false, false, 0, 1, false, false},
        {false, true, 0, 0, false, false},  {true, false, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "cli " << c.cliFull << c.cliVsync << " stored " << c.storedFull << c.storedVsync);
        ef::PreferencesStore::resetShared();
        if (c.storedFull >= 0) GameOptions::set(Item::FullScreen, c.storedFull);
        if (c.storedVsync >= 0) GameOptions::set(Item::Vsync, c.storedVsync);
        PlayerOptions o;
        o.fullscreen = c.cliFull;
        o.vsync = c.cliVsync;
        const PlayerOptions got = PlayerApp::withStoredOptions(o);
        EXPECT_EQ(got.fullscreen, c.full);
        EXPECT_EQ(got.vsync, c.vsync);
    }
    ef::PreferencesStore::resetShared();
}

}  // namespace
