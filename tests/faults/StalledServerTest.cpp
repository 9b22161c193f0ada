// A catalogue server that stops sending in the middle of the body: the game goes on playing
// (frames keep their pace, the player's side gets from the menu into a match), and the request
// ends in an error that leaves no cache behind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FaultTestSupport.hpp"
#include "app/Autoplay.hpp"
#include "dragons/DragonMoving.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/Network.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "scenes/BuildList.hpp"
#include "services/CrossPromotionAds.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/SceneFixture.hpp"

using namespace std::chrono_literals;

class StalledServer : public SceneFixture {
  protected:
    void SetUp() override {
        saved_ = ef::Settings::current();
        savedTimeouts_ = ef::HttpClient::timeouts();
        ef::Settings s = saved_;
        s.catalogueBaseUrl = server.baseUrl();
        s.plainHttpToLoopback = true;
        ef::Settings::setCurrent(s);
        ef::HttpClient::setTimeouts({.connect = 2000ms, .stall = 1500ms, .total = 0ms});
        ef::Network::forceReachability(ef::Reachability::ReachableViaLocalArea);
        ef::DataPath::set(data.path);
        ef::PreferencesStore::open(data.path);
        logWas_ = ef::Log::enabled();
        ef::Log::clearRecent();
    }
    void TearDown() override {
        engine.scenes().reset();
        ef::Settings::setCurrent(saved_);
        ef::HttpClient::setTimeouts(savedTimeouts_);
        ef::Network::forceReachability(std::nullopt);
        ef::PreferencesStore::resetShared();
        ef::DataPath::set({});
        ef::Log::setEnabled(logWas_);
    }

    LocalHttpServer server;
    faults::TempDir data;
    ef::Settings saved_;
    ef::HttpClient::Timeouts savedTimeouts_;
    bool logWas_ = true;
};

TEST_F(StalledServer, GameGoesOnAndTheRequestEndsInAnError) {
    server.serve(CrossPromotionAds::kCataloguePath, std::string(20000, ' ') + "{}");
    server.stallAfter(CrossPromotionAds::kCataloguePath, 100);
    registerBuildList(engine.scenes());
    engine.scenes().loadNow(0);  // the menu fetches the catalogue at launch

    Autoplay player(3);
    const auto start = std::chrono::steady_clock::now();
    auto slowest = std::chrono::steady_clock::duration::zero();
    long long frames = 0, framesWhileStalled = 0;
    bool requested = false, ended = false;
    int dragons = 0;
    while (std::chrono::steady_clock::now() - start < 60s && !(ended && dragons > 0)) {
        for (const InputAction& a : player.decide(engine, 1.0 / 60)) a.apply(engine);
        const auto before = std::chrono::steady_clock::now();
        stepFrames(1);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - before);
        ++frames;
        requested = requested || server.requestCount(CrossPromotionAds::kCataloguePath) > 0;
        if (requested && !ended) {
            if (ef::HttpClient::activeCount() == 0) {
                ended = true;
            } else {
                ++framesWhileStalled;
            }
        }
        dragons = 0;
        engine.forEachActiveObject(
            [&](ef::SceneObject& o) { dragons += o.getComponent<DragonMoving>() ? 1 : 0; });
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(requested);
    EXPECT_TRUE(ended) << "the stalled request never ended";
    EXPECT_GT(framesWhileStalled, 100) << "frames waited for the stalled server";
    // A frame that waited on the server would take the whole stall limit (1.5 s); building the
    // game scene is the slowest honest frame, well under a second even sanitized.
    EXPECT_LT(std::chrono::duration<double>(slowest).count(), 1.0) << "a frame blocked on the server";
    EXPECT_EQ(engine.scenes().active().buildIndex(), 1) << "the player did not get into a match";
    EXPECT_GT(dragons, 0);
    bool stallLogged = false;
    for (const auto& l : ef::Log::recent())
        stallLogged = stallLogged || l.find("stalled") != std::string::npos;
    EXPECT_TRUE(stallLogged) << "no log line says the transfer stalled";
    EXPECT_FALSE(ef::FileAccess::exists(data.path / "Resources" / "crosspromotion.json"));
}
