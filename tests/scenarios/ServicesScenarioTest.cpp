/*
 * Plays the menu and match scenes frame by frame to check what the player meets when the rewarded
 * video, the cross-promotion catalogue or the network works, fails or comes late. The fixture
 * points process-wide state (settings, preferences, data folder, Android bridge, reachability) at
 * its own values, and its destructor resets it for the next test. Reachability is set before scene
 * 0 loads, because that load creates the services; scene 1 then brings the match. From there the
 * tests press buttons by name, step engine time and read panels, preferences and toasts.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/SoundManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/RecordingAndroidBridge.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/Network.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/outside/AppEventsReporter.hpp"
#include "platform/outside/LocalNotifications.hpp"
#include "platform/outside/PushClient.hpp"
#include "platform/outside/RewardBasedVideoAd.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/BuildList.hpp"
#include "services/CrossPromotionAds.hpp"
#include "services/RewardVideoAds.hpp"
#include "services/ServicesTestSupport.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/SceneFixture.hpp"
#include "support/TempDir.hpp"

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

// The real menu and game scenes with the run's services, a local catalogue server, a data
// folder of their own and the rewarded-video SDK stand-in playing one-second videos.
class ServicesScenario : public SceneFixture {
  protected:
    ServicesScenario() {
        // The members are already built when this body runs, so the folder and the server's
        // address are ready. The data path moves before any preference is written.
        ef::DataPath::set(dataDir_);
        ef::PreferencesStore::resetShared();
        ef::Prefs::setInt(PrefKeys::SC, 1);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        ef::Prefs::setInt(PrefKeys::ATM, 1);
        saved_ = ef::Settings::current();
        // Changes go into a copy: fields not named here keep their values, and saved_ stays
        // untouched for the destructor to restore.
        ef::Settings s = saved_;
        s.catalogueBaseUrl = server.baseUrl();
        s.plainHttpToLoopback = true;
        s.storeWebUrl = "https://store.test/details?id=";
        s.adAppId = "test-app";
        s.rewardedAdUnitId = "test-rewarded-unit";
        ef::Settings::setCurrent(s);
        ef::AdvertisingSdk::reset();
        ef::PushClient::shared().reset();
        ef::AppEventsReporter::reset();
        ef::LocalNotifications::shared().resetProcess();
        // Registered by address, and the bridge is a member, so the destructor must unregister it
        // before the fixture goes.
        ef::AndroidBridge::setCurrent(&bridge);
        registerBuildList(engine.scenes());
    }
    ~ServicesScenario() override {
        // The scenes go first, while the bridge, settings and data folder are still in place. This
        // body runs before the members are destroyed, so the server also outlives the wait of up
        // to 5 s for the push client.
        engine.scenes().reset();
        ef::PushClient::shared().waitIdle(5s);
        ef::PushClient::shared().reset();
        ef::AndroidBridge::setCurrent(nullptr);
        ef::AdvertisingSdk::reset();
        ef::Settings::setCurrent(saved_);
        ef::Network::forceReachability(std::nullopt);
        ef::PreferencesStore::resetShared();
        ef::DataPath::set({});
    }

    static ef::RewardBasedVideoAd& ad() { return ef::RewardBasedVideoAd::instance(); }
    static void setOnline(bool on) {
        ef::Network::forceReachability(on ? ef::Reachability::ReachableViaLocalArea
                                          : ef::Reachability::NotReachable);
    }
    // Launch (the menu, which makes the run's services), then into the match.
    void launchIntoMatch(bool online, ef::RewardBasedVideoAd::Behaviour video) {
        // Both must be set before scene 0 loads, because the services made there may ask for a
        // video during launch. Launched offline they ask for none, which the offline test checks
        // as a request count of 0.
        setOnline(online);
        ad().setBehaviour(video);
        engine.scenes().loadNow(0);
        stepFrames(2);
        ASSERT_NE(RewardVideoAds::instance, nullptr);
        ASSERT_NE(CrossPromotionAds::instance, nullptr);
        engine.scenes().loadNow(1);
        stepFrames(2);
        ASSERT_NE(GameManager::instance, nullptr);
        ASSERT_NE(GameUI::instance, nullptr);
    }
    // The last life is spent on a miss: the revive offer comes up.
    void spendTheLastLife() {
        // One life and no hit make checkGameOver take the count from 1 to 0. A finished video
        // later brings it back to 1, and a video closed early leaves it at 0.
        ui().totalLifes = 1;
        ui().hitted = false;
        ui().checkGameOver();
        stepFrames(1);
        ASSERT_TRUE(shown(gm().RevivePanel));
    }
    // False when the button is missing as well as when it refuses the click, so
    // ASSERT_TRUE(tap(...)) checks both.
    bool tap(const char* name) {
        ef::Button* b = ef::ui::findButton(scene(), name);
        return b && b->click();
    }
    // Loads count engine real time; these launches make them take none.
    bool waitLoads() {
        // Two frames are enough for a load of zero seconds. There is no further waiting: a load
        // still pending after them gives false.
        stepFrames(2);
        return ad().pendingLoadCount() == 0;
    }
    // Drains the bridge before reading it. The list keeps toasts already read, so a second call
    // returns the earlier ones followed by the new.
    Strings toasts() {
        bridge.drain();
        return bridge.toasts();
    }
    // Looked up on each call, since loading a scene can replace the instance. Valid once the match
    // scene is up, which launchIntoMatch asserts.
    GameManager& gm() { return *GameManager::instance; }
    GameUI& ui() { return *GameUI::instance; }
    // An empty reference counts as not shown, and an active panel under an inactive parent does
    // too.
    static bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeInHierarchy(); }
    bool videoShown() {
        ef::SceneObject* panel = scene().findAny("RewardedVideoPanel");
        return panel && panel->activeInHierarchy();
    }

    LocalHttpServer server;  // answers 404 unless a test serves the catalogue
    ef::RecordingAndroidBridge bridge;
    TempDir data_;
    // Must stay declared after data_: members are initialised in declaration order, and this one
    // reads data_.path.
    const std::filesystem::path dataDir_ = data_.path;
    ef::Settings saved_;
};

TEST_F(ServicesScenario, ReviveFromTheOfferThroughTheVideoToOneMoreLife) {
    launchIntoMatch(true, {.loadSeconds = 0, .videoSeconds = 1.0f});
    ASSERT_TRUE(waitLoads());
    ASSERT_TRUE(ad().isLoaded());
    spendTheLastLife();

    ASSERT_TRUE(tap("reviveAcceptButton"));
    stepFrames(1);
    EXPECT_TRUE(videoShown());
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ReviveGame), 1);
    // One frame plus 0.5 s is still inside the 1.0 s video; the 0.6 s stepped further down brings
    // the total to about 1.1 s, just past its end.
    stepSeconds(0.5f);
    EXPECT_TRUE(videoShown());
    EXPECT_TRUE(shown(gm().RevivePanel));  // no reward before the end
    // The video covers the game, as on the device: the match pauses and plays on in real time.
    EXPECT_TRUE(gm().gamePaused);
    EXPECT_FALSE(shown(gm().pausePanel));
    EXPECT_TRUE(CrossPromotionAds::instance->isPaused);

    stepSeconds(0.6f);
    EXPECT_FALSE(videoShown());
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_TRUE(shown(gm().RewardedLifePanel));
    // The reward swaps the two flags: ReviveGame, set by the accept, returns to 0, and
    // RewardedLife stays 1 until the player resumes.
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::RewardedLife), 1);
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::ReviveGame), 0);
    EXPECT_TRUE(RewardVideoAds::instance->userRewarded);
    EXPECT_FALSE(RewardVideoAds::instance->SurePressed);
    EXPECT_EQ(ui().totalLifes, 1);
    EXPECT_FALSE(ui().gameOver);
    EXPECT_FALSE(CrossPromotionAds::instance->isPaused);
    EXPECT_TRUE(gm().gamePaused);  // until the player resumes

    ASSERT_TRUE(tap("resumeButton"));
    stepFrames(1);
    EXPECT_FALSE(shown(gm().RewardedLifePanel));
    EXPECT_EQ(ef::Prefs::getInt(PrefKeys::RewardedLife), 0);
    EXPECT_FALSE(RewardVideoAds::instance->userRewarded);
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    EXPECT_EQ(ui().totalLifes, 1);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ServicesScenario, ClosingTheVideoEarlyLeavesTheOfferStanding) {
    launchIntoMatch(true, {.loadSeconds = 0, .videoSeconds = 5.0f});
    ASSERT_TRUE(waitLoads());
    spendTheLastLife();
    ASSERT_TRUE(tap("reviveAcceptButton"));
    // One second into a five-second video, so it cannot have ended by itself and no life is due.
    stepSeconds(1.0f);
    ASSERT_TRUE(tap("videoCloseButton"));
    stepFrames(2);
    EXPECT_FALSE(videoShown());
    EXPECT_TRUE(shown(gm().RevivePanel));
    EXPECT_FALSE(shown(gm().RewardedLifePanel));
    EXPECT_EQ(ui().totalLifes, 0);
    EXPECT_TRUE(gm().gamePaused);  // coming back resumes nothing; the offer still stands
    ASSERT_TRUE(tap("reviveDeclineButton"));
    stepFrames(2);
    EXPECT_TRUE(shown(gm().gameOverPanel));
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

TEST_F(ServicesScenario, AcceptThenDeclineBeforeTheLoadEndsStartsNoVideo) {
    // With autoCompleteLoads off the load stays pending until completePendingLoads, which lets the
    // decline fall between the accept and the video's arrival.
    launchIntoMatch(true, {.videoSeconds = 1.0f, .autoCompleteLoads = false});
    spendTheLastLife();
    ASSERT_TRUE(tap("reviveAcceptButton"));
    EXPECT_EQ(toasts(), (Strings{RewardVideoAds::kNoVideoToast}));
    ASSERT_TRUE(tap("reviveDeclineButton"));
    stepFrames(1);
    EXPECT_TRUE(ui().gameOver);

    // The load succeeds, but only after the decline, so the earlier accept must no longer start a
    // show.
    ad().completePendingLoads(true);
    stepFrames(3);
    EXPECT_EQ(ad().showCount(), 0);
    EXPECT_FALSE(videoShown());
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_TRUE(shown(gm().gameOverPanel));
}

TEST_F(ServicesScenario, OfflineAcceptTellsThePlayerAndKeepsTheOffer) {
    launchIntoMatch(false, {.loadSeconds = 0, .videoSeconds = 1.0f});
    EXPECT_EQ(ad().loadRequestCount(), 0);
    spendTheLastLife();
    ASSERT_TRUE(tap("reviveAcceptButton"));
    stepFrames(2);
    EXPECT_EQ(toasts(), (Strings{RewardVideoAds::kOfflineToast}));
    EXPECT_TRUE(shown(gm().RevivePanel));
    EXPECT_FALSE(videoShown());

    // Back online: the next accept asks for a video, which plays when it arrives.
    setOnline(true);
    ASSERT_TRUE(tap("reviveAcceptButton"));
    EXPECT_EQ(toasts(), (Strings{RewardVideoAds::kOfflineToast, RewardVideoAds::kNoVideoToast}));
    ASSERT_TRUE(waitLoads());
    stepFrames(1);
    EXPECT_TRUE(videoShown());
    stepSeconds(1.2f);
    EXPECT_TRUE(shown(gm().RewardedLifePanel));
    EXPECT_EQ(ui().totalLifes, 1);
}

TEST_F(ServicesScenario, LaunchOnlineFetchesTheCatalogueForTheMenuAndTheGameOverScreen) {
    nlohmann::json catalogue;
    catalogue["Version"] = 2;
    // One object in each array, so one button is expected on either screen.
    catalogue["PackagesURL"] = nlohmann::json::array({{{"name", "com.larkmoor.sniper"}}});
    catalogue["PackagesNAME"] = nlohmann::json::array({{{"name", "Sniper"}}});
    // Served before scene 0 loads, because the launch starts the fetch and the server answers 404
    // for paths it was not given.
    server.serve(CrossPromotionAds::kCataloguePath, catalogue.dump());
    server.serve(
        CrossPromotionAds::kBundlePath,
        services_test::textOf(services_test::zipOf({{"sniper.png", services_test::png(2, 2, 0xff8800ff)}})));
    setOnline(true);
    engine.scenes().loadNow(0);
    // The fetch is real HTTP on the loopback, so the limit is wall-clock time, not stepped engine
    // time.
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Finds the container afresh on each call, because the menu and the match each have their own.
    // A missing container counts as 0, and children already due for destruction are left out.
    auto buttonsIn = [this](const char* container) {
        ef::SceneObject* c = scene().findAny(container);
        int n = 0;
        if (!c) return n;
        for (auto* b : c->children()) n += b->isLive() && !b->destroyRequested() && b->tag == "prototype";
        return n;
    };
    while (buttonsIn("CrossPromoContent") == 0 && std::chrono::steady_clock::now() < until) {
        stepFrames(1);
        // Gives the fetch real time to progress between frames, which stepping alone would not.
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(buttonsIn("CrossPromoContent"), 1);
    EXPECT_TRUE(std::filesystem::exists(dataDir_ / "Resources" / "crosspromotion.json"));

    engine.scenes().loadNow(1);
    stepFrames(2);
    ui().showGameOver();
    stepFrames(2);
    EXPECT_EQ(buttonsIn("CrossPromoContent"), 1);
}

// Off Android, offline: WATCH and MORE GAMES say why they cannot serve in the game's own toast,
// drawn above every panel for about three and a half seconds; the game-over screen plays its
// music and its strip says it is offline instead of loading for ever.
TEST_F(ServicesScenario, OffAndroidOfflineControlsSayWhyInAToastAboveEveryPanel) {
    // Done before the launch, so the toasts go to the game's own panel; the test reads ToastText
    // instead of the recording bridge.
    ef::AndroidBridge::setCurrent(nullptr);
    launchIntoMatch(false, {.loadSeconds = 0, .videoSeconds = 1.0f});
    ef::SceneObject* toastPanel = scene().findAny("ToastPanel");
    ASSERT_NE(toastPanel, nullptr);
    // The toast's own canvas is left out of the maximum, or it would be compared with itself and
    // the strict test below could not pass.
    int highest = 0;
    for (ef::Canvas* c : scene().findObjectsOfType<ef::Canvas>())
        if (c->object().name != "ToastCanvas") highest = std::max(highest, c->sortingOrder);
    EXPECT_GT(scene().findAny("ToastCanvas")->getComponent<ef::Canvas>()->sortingOrder, highest);

    spendTheLastLife();
    ASSERT_TRUE(tap("reviveAcceptButton"));
    stepFrames(1);
    EXPECT_TRUE(toastPanel->activeInHierarchy());
    EXPECT_EQ(scene().findAny("ToastText")->getComponent<ef::Text>()->text, RewardVideoAds::kOfflineToast);
    // Brackets the 3.5 s toast: still up at about 3.3 s, gone by about 3.7 s.
    stepSeconds(3.3f);
    EXPECT_TRUE(toastPanel->activeInHierarchy());
    stepSeconds(0.4f);
    EXPECT_FALSE(toastPanel->activeInHierarchy());

    ASSERT_TRUE(tap("reviveDeclineButton"));
    stepFrames(1);
    ASSERT_TRUE(shown(gm().gameOverPanel));
    ef::AudioSource& bg = *SoundManager::instance->bgSource;
    EXPECT_TRUE(bg.isPlaying());
    EXPECT_EQ(bg.clip, SoundManager::instance->gameOverClip);
    EXPECT_EQ(scene().findAny("CrossPromoLoading")->getComponent<ef::Text>()->text.find("Loading"),
              std::string::npos);

    // Cleared so that the line looked for below can only come from this tap.
    ef::Log::clearRecent();
    ASSERT_TRUE(tap("moreGamesButton"));
    stepFrames(1);
    EXPECT_TRUE(toastPanel->activeInHierarchy());
    EXPECT_EQ(scene().findAny("ToastText")->getComponent<ef::Text>()->text, RewardVideoAds::kOfflineToast);
    const auto lines = ef::Log::recent();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Yes its Clicked"), lines.end());
}

// Loads that keep failing are asked again after 2, 4, 8 ... s of real time, not once a frame.
TEST_F(ServicesScenario, FailingVideoLoadsAreRetriedAfterAGrowingWait) {
    launchIntoMatch(true, {.loadSeconds = 0, .videoSeconds = 1.0f, .failLoadsWith = "No fill"});
    // Later counts are relative to this one, since the launch may ask more than once.
    const int first = ad().loadRequestCount();
    ASSERT_GE(first, 1);
    stepSeconds(1.9f);
    EXPECT_EQ(ad().loadRequestCount(), first) << "nothing before the first 2 s";
    stepSeconds(0.2f);
    EXPECT_EQ(ad().loadRequestCount(), first + 1);
    // The waits add up from the first failure: retries fall near 2, 6 and 14 s, and the steps stop
    // at about 2.1, 6.1 and 14.1 s, so each takes in exactly one.
    stepSeconds(4.0f);
    EXPECT_EQ(ad().loadRequestCount(), first + 2);
    stepSeconds(8.0f);
    EXPECT_EQ(ad().loadRequestCount(), first + 3);
    // From about 14 s the next retries come near 30 and 62 s, and the one after that lies beyond
    // the 74 s reached here, hence two more.
    stepSeconds(60);  // 16 and 32 s more, then at most 60
    EXPECT_EQ(ad().loadRequestCount(), first + 5);
}

}  // namespace
