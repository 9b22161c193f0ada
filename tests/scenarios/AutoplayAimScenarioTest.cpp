#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Autoplay.hpp"
#include "app/Cli.hpp"
#include "app/GameRuntime.hpp"
#include "app/RunInputs.hpp"
#include "match/GameUI.hpp"
#include "platform/core/Log.hpp"

// The bullet flies straight and scores only on a dragon its launch line crossed, while the dragons
// fly on during its flight. An autoplayer aiming at where a crossing dragon is, not where it will
// be, sees it at launch and misses it most of the time (about one shot in five scored).
TEST(AutoplayAim, MostShotsAtFlyingDragonsScore) {
    CliOptions o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 7;
    o.online = false;
    o.lives = 1000;  // no game over in the way
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("ef-autoplay-aim-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(o.dataDir);
    std::string error;
    auto inputs = RunInputs::create(o, error);
    ASSERT_TRUE(inputs) << error;
    auto rt = GameRuntime::create(o, error);
    ASSERT_TRUE(rt) << error;

    int seen = 0;    // shots whose launch detection saw a dragon
    int scored = 0;  // shots that raised the score
    int lastScore = 0;
    const double dt = o.frameSeconds;
    for (long long frame = 0; frame < 60 * 600; ++frame) {
        ef::Log::clearRecent();
        ASSERT_TRUE(inputs->beforeFrame(rt->engine(), frame, static_cast<double>(frame) * dt, dt));
        rt->frame(static_cast<float>(dt));
        for (const std::string& line : ef::Log::recent()) seen += line == "Target First detected";
        if (GameUI::instance) {
            if (GameUI::instance->score > lastScore) ++scored;
            lastScore = GameUI::instance->score;
        }
    }
    rt.reset();
    std::filesystem::remove_all(o.dataDir);
    const long long shots = inputs->autoplay()->figures().shots;
    ASSERT_GE(shots, 50);
    EXPECT_GE(seen, shots * 8 / 10) << "the shots are aimed at dragons";
    EXPECT_GE(scored * 10, shots * 4) << scored << " of " << shots << " shots scored";
}
