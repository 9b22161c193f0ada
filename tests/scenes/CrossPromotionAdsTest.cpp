/*
 * Runs the strip of promoted games end to end against a local HTTP server: a catalogue and a
 * bundle of icons are downloaded, cached on disk and turned into buttons. A test prepares the
 * server's replies, the cache and the network state, calls launch() to load a scene with the
 * catalogue singleton and the panel, and calls settle() before reading results. Those results are
 * the buttons, the notice, the cached files, the saved version and the server's request counts.
 * Tests without the fixture check package names and version parsing directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "match/PrefKeys.hpp"
#include "platform/input/Input.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/Network.hpp"
#include "platform/net/UrlOpener.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/DataPath.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/game/ServicePanelsPromo.hpp"
#include "scenes/menu/MenuTexts.hpp"
#include "services/CrossPromoCatalogue.hpp"
#include "services/CrossPromoNotice.hpp"
#include "services/CrossPromotionAds.hpp"
#include "services/RewardVideoAds.hpp"
#include "services/ServicesTestSupport.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/SceneFixture.hpp"

using namespace std::chrono_literals;
using services_test::Bytes;
using services_test::countLines;
using services_test::png;
using services_test::TempDir;
using services_test::zipOf;
using Titles = std::vector<std::string>;

namespace {

// The package name is appended to this, so a click on Dragon Hunt must record this prefix followed
// by com.larkmoor.dragonhunt.
const std::string kStore = "https://store.test/details?id=";

// A catalogue of `games` (package, title); titles may be fewer than packages.
std::string catalogue(const std::string& version, const std::vector<std::string>& packages,
                      const Titles& titles) {
    nlohmann::json j;
    // The version is itself JSON text, so the caller picks its type: 3 gives a number, "4" with
    // its quotes a string, null a null. Text that is not JSON throws here.
    j["Version"] = nlohmann::json::parse(version);
    // Set explicitly because an untouched key would be written as null, not as an empty list, when
    // the caller passes no packages.
    j["PackagesURL"] = nlohmann::json::array();
    j["PackagesNAME"] = nlohmann::json::array();
    for (const auto& p : packages) j["PackagesURL"].push_back({{"name", p}});
    // Packages and titles are separate lists matched by position, so a short title list leaves the
    // last packages without one.
    for (const auto& t : titles) j["PackagesNAME"].push_back({{"name", t}});
    return j.dump();
}

// Version 3: three games, the third without an icon in the bundle.
const std::string kCatalogueV3 =
    catalogue("3", {"com.larkmoor.sniper", "com.larkmoor.dragonhunt", "com.larkmoor.archer"},
              {"Sniper", "Dragon Hunt", "Archer"});
// An icon is found by the third word of the package name: com.larkmoor.sniper uses sniper.png.
// With no archer.png, Archer gets no button and the expected titles stop at two. The two sizes
// differ so that a test can tell the icons apart by width.
const Bytes kBundle =
    zipOf({{"sniper.png", png(4, 4, 0xff0000ff)}, {"dragonhunt.png", png(2, 2, 0x00ff00ff)}});
// Has no Dragon Hunt icon, so a strip built from it shows Sniper alone, which tells it from
// kBundle.
const Bytes kOldBundle = zipOf({{"sniper.png", png(1, 1, 0x0000ffff)}});

// Settings, timeouts, data path, preferences, reachability and the URL recorder are shared by the
// whole process. SetUp puts them in a known state and TearDown puts them back, so anything more a
// test changes globally needs the same care.
class CrossPromotionTest : public SceneFixture {
  protected:
    void SetUp() override {
        // Must come before pointAt, which builds its settings from this copy.
        saved_ = ef::Settings::current();
        savedTimeouts_ = ef::HttpClient::timeouts();
        // Short limits, so that the case with a stalled reply fails within about half a second,
        // far inside the 15 seconds settle() allows.
        ef::HttpClient::setTimeouts({.connect = 2000ms, .stall = 500ms, .total = 0ms});
        pointAt(server.baseUrl());
        freshInstall();
        ef::UrlOpener::setRecording(true);
        ef::UrlOpener::clearRecorded();
        ef::Log::clearRecent();
        setOnline(true);
    }
    void TearDown() override {
        // The scene goes first, while the settings, data path and preferences it was running with
        // are still in place.
        engine.scenes().reset();
        ef::Settings::setCurrent(saved_);
        ef::HttpClient::setTimeouts(savedTimeouts_);
        ef::DataPath::set({});
        ef::PreferencesStore::resetShared();
        ef::Network::forceReachability(std::nullopt);
        ef::UrlOpener::setRecording(false);
        ef::UrlOpener::clearRecorded();
    }

    void pointAt(const std::string& base) {
        // Starts from the saved settings, not the current ones, so calls do not build on each
        // other; a caBundle set in between is lost.
        ef::Settings s = saved_;
        s.catalogueBaseUrl = base;
        s.plainHttpToLoopback = true;  // the local test server speaks plain HTTP
        s.storeWebUrl = kStore;
        ef::Settings::setCurrent(s);
    }
    void freshInstall() {
        // Swaps in a new directory, so a loop over cases can call this to forget the files and
        // preferences of the case before.
        data_.emplace();
        ef::DataPath::set(data_->path);
        ef::PreferencesStore::resetShared();
    }
    static void setOnline(bool on) {
        ef::Network::forceReachability(on ? ef::Reachability::ReachableViaLocalArea
                                          : ef::Reachability::NotReachable);
    }

    std::filesystem::path jsonFile() const { return data_->path / "Resources" / "crosspromotion.json"; }
    std::filesystem::path bundleFile() const {
        return data_->path / "Resources" / "crosspromotionbundle.assetpack";
    }
    void cacheCatalogue(const std::string& text) const {
        ef::FileAccess::createDirectories(jsonFile().parent_path());
        // ASSERT_TRUE returns only from this helper: the failure is recorded, but the calling test
        // carries on.
        ASSERT_TRUE(ef::FileAccess::writeFileAtomic(jsonFile(), text));
    }
    void cacheBundle(const Bytes& b) const {
        ef::FileAccess::createDirectories(bundleFile().parent_path());
        ASSERT_TRUE(ef::FileAccess::writeFileAtomic(bundleFile(), b));
    }
    // The placeholder equals no catalogue, so a missing file fails a comparison instead of looking
    // like an empty one.
    std::string cachedCatalogue() const { return ef::FileAccess::readText(jsonFile()).value_or("<none>"); }
    // A missing file and an empty one look the same here; to check that the bundle is absent, use
    // FileAccess::exists on bundleFile().
    Bytes cachedBundle() const { return ef::FileAccess::readBytes(bundleFile()).value_or(Bytes{}); }

    void serve(const std::string& text, const Bytes& bundle) {
        // Tests also call this after removing, truncating or failing a path and rely on it to put
        // good replies back.
        server.serve(CrossPromotionAds::kCataloguePath, text);
        server.serve(CrossPromotionAds::kBundlePath, services_test::textOf(bundle));
    }
    // The server lives as long as the test, so counts run on across launches; a test with several
    // cases has to compare against a count taken beforehand.
    int catalogueGets() const { return server.requestCount(CrossPromotionAds::kCataloguePath); }
    int bundleGets() const { return server.requestCount(CrossPromotionAds::kBundlePath); }

    // A launch of the game: the catalogue singleton and the panel, open from the start unless told.
    void launch(bool panelOpen = true) {
        // Ends the previous run first, so its singleton and loaded bundle are gone and the new run
        // has only the disk and the preferences to go by.
        engine.scenes().reset();
        // The scene is registered on the first launch only; later launches load the same index
        // again.
        if (sceneIndex_ < 0) {
            sceneIndex_ = addScene(
                "Promo",
                [this](ef::Scene& scene) {
                    scene.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
                    ef::SceneObject& canvas = scene.createObject("PromoCanvas");
                    canvas.addComponent<ef::Canvas>();
                    canvas.addComponent<ef::RectTransform>().stretch();
                    ef::SceneObject& panel = buildCrossPromoPanel(scene, canvas, {0.5f, 0.5f}, {0, 0});
                    // Read through the captured fixture each time the scene is built, not when it
                    // is registered.
                    panel.setActive(openAtLaunch_);
                },
                false);
        }
        // Has to be set before loadNow, which runs the builder above.
        openAtLaunch_ = panelOpen;
        engine.scenes().loadNow(sceneIndex_);
    }
    ef::SceneObject& panel() { return *scene().findAny("CrossPromoPanel"); }
    bool loadingShown() { return scene().findAny("CrossPromoLoading")->activeSelf(); }
    // Both changes happen with no frame between them. Tests use it as the user's next opening of
    // the panel, which builds the strip again and asks for whatever is missing.
    void reopen() {
        panel().setActive(false);
        panel().setActive(true);
    }
    // Steps frames until no download is in flight (routines chain their downloads frame by frame).
    void settle() {
        // Real time, not frame time, because the downloads run over a real socket.
        const auto until = std::chrono::steady_clock::now() + 15s;
        // One idle frame proves nothing, since the next download of a chain may start a frame
        // later. Three in a row are needed, and a busy frame starts the count again: idle, idle,
        // busy still leaves three to go.
        int idle = 0;
        while (std::chrono::steady_clock::now() < until) {
            stepFrames(1);
            if (ef::HttpClient::activeCount() == 0) {
                if (++idle >= 3) return;
            } else {
                idle = 0;
                // Gives the transfer real time to move on; without it the loop would spin through
                // thousands of frames.
                std::this_thread::sleep_for(1ms);
            }
        }
        // Does not end the test, so the checks after a timeout still run and may fail as well.
        ADD_FAILURE() << "downloads did not settle";
    }
    // Tests the condition before stepping, so one that already holds costs no frame, and no frame
    // runs after it turns true. Returns false after 15 seconds, which callers turn into a failure
    // with ASSERT_TRUE.
    bool stepUntilWall(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 15s;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            stepFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    std::vector<ef::SceneObject*> buttons() {
        std::vector<ef::SceneObject*> out;
        // Buttons already asked to go are left out, so a strip rebuilt within a frame is not
        // counted twice.
        for (ef::SceneObject* b : scene().findAny("CrossPromoContent")->children())
            if (b->isLive() && !b->destroyRequested() && b->tag == "prototype") out.push_back(b);
        return out;
    }
    Titles titles() {
        Titles t;
        // Relies on the order of a button's children: the icon is at 0 and the title at 1.
        for (ef::SceneObject* b : buttons()) t.push_back(b->children()[1]->getComponent<ef::Text>()->text);
        return t;
    }
    // Gives 0 on a fresh install, which the failure tests read as no version having been saved.
    static int versionOnDevice() { return ef::Prefs::getInt(PrefKeys::JsonVersionOnDevice); }

    LocalHttpServer server;
    std::optional<TempDir> data_;
    ef::Settings saved_;
    ef::HttpClient::Timeouts savedTimeouts_;
    // Negative until launch() has registered the scene.
    int sceneIndex_ = -1;
    bool openAtLaunch_ = true;
};

TEST_F(CrossPromotionTest, EveryRowOfTheCacheTable) {
    struct Row {
        const char* name;
        bool online;
        bool catalogueCached;
        std::optional<Bytes> bundleCached;
        // Matters only when the catalogue has to be fetched. Against the catalogue's 3, a saved 2
        // makes the bundle on disk stale and a saved 3 lets it be used; with the catalogue already
        // cached, even a saved 0 leaves the bundle in use.
        int versionBefore;
        int catalogueGets;
        // Either 0 or 2: a download fetches the bundle once to open it and once more to save it.
        int bundleGets;
        Titles titles;
        bool loadingShown;
        int versionAfter;
    };
    const Titles both{"Sniper", "Dragon Hunt"};
    const std::vector<Row> rows{
        {"offline, nothing cached", false, false, std::nullopt, 0, 0, 0, {}, true, 0},
        {"offline, catalogue and bundle cached", false, true, kBundle, 3, 0, 0, both, false, 3},
        {"offline, catalogue cached, no bundle", false, true, std::nullopt, 3, 0, 0, {}, true, 3},
        {"online, nothing cached: newer version fetches the bundle", true, false, std::nullopt, 0, 1, 2, both,
         false, 3},
        {"online, nothing cached, stale bundle on disk is replaced", true, false, kOldBundle, 2, 1, 2, both,
         false, 3},
        {"online, nothing cached, same version uses the bundle on disk", true, false, kBundle, 3, 1, 0, both,
         false, 3},
        {"online, catalogue and bundle cached", true, true, kBundle, 3, 0, 0, both, false, 3},
        // What a kill between the bundle's save and its version's leaves: used as it is.
        {"online, catalogue and bundle cached, version not saved", true, true, kBundle, 0, 0, 0, both, false,
         0},
        {"online, catalogue cached, no bundle", true, true, std::nullopt, 0, 0, 2, both, false, 3},
    };
    serve(kCatalogueV3, kBundle);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshInstall();
        setOnline(row.online);
        if (row.catalogueCached) cacheCatalogue(kCatalogueV3);
        if (row.bundleCached) cacheBundle(*row.bundleCached);
        ef::Prefs::setInt(PrefKeys::JsonVersionOnDevice, row.versionBefore);
        // One server serves all the rows, so each row is judged by the growth of the counts.
        const int catalogueBefore = catalogueGets();
        const int bundleBefore = bundleGets();

        launch();
        settle();

        EXPECT_EQ(catalogueGets() - catalogueBefore, row.catalogueGets);
        EXPECT_EQ(bundleGets() - bundleBefore, row.bundleGets);
        EXPECT_EQ(titles(), row.titles);
        EXPECT_EQ(loadingShown(), row.loadingShown);
        EXPECT_EQ(versionOnDevice(), row.versionAfter);
        if (row.online) {
            EXPECT_EQ(cachedCatalogue(), kCatalogueV3);
            // A row without a bundle fetch must find its file unchanged. Such an online row has to
            // set bundleCached, or this would read an empty optional.
            EXPECT_EQ(cachedBundle(), row.bundleGets > 0 ? kBundle : *row.bundleCached);
        } else {
            // Offline, a launch neither creates the catalogue file nor removes it.
            EXPECT_EQ(ef::FileAccess::exists(jsonFile()), row.catalogueCached);
        }
    }
}

TEST_F(CrossPromotionTest, ButtonsShowIconsInCatalogueOrderOpenTheStoreAndNeverDouble) {
    serve(kCatalogueV3, kBundle);
    launch();
    settle();
    ASSERT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    // The second button is Dragon Hunt, whose icon is 2 pixels wide against Sniper's 4, so the
    // width shows that the right icon was picked.
    const auto* icon = buttons()[1]->children()[0]->getComponent<ef::Image>();
    ASSERT_TRUE(icon->sprite);
    EXPECT_EQ(icon->sprite->image.width, 2);
    // Counts the catalogue's entries, not the buttons: Archer is included although it has no icon.
    EXPECT_EQ(countLines("games count:  3"), 1);

    for (int i = 0; i < 3; ++i) {
        reopen();
        stepFrames(1);
    }
    // Twice within one frame as well.
    reopen();
    // The first rebuild has had no frame to finish or tidy up when this one starts, the likeliest
    // way to get each game twice.
    reopen();
    stepFrames(1);
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    EXPECT_EQ(catalogueGets(), 1);  // a cached catalogue is not fetched again

    // SetUp turned on recording, so the link can be read back below.
    ASSERT_TRUE(buttons()[1]->getComponent<ef::Button>()->click());
    EXPECT_EQ(ef::UrlOpener::recordedUrls(), (std::vector<std::string>{kStore + "com.larkmoor.dragonhunt"}));
}

TEST_F(CrossPromotionTest, NewerCatalogueWhileABundleIsLoadedKeepsItUntilTheNextLaunch) {
    // The version 3 catalogue comes with the bundle that has only Sniper's icon, so the titles
    // show which bundle is in use.
    serve(kCatalogueV3, kOldBundle);
    launch();
    settle();
    ASSERT_EQ(versionOnDevice(), 3);

    // A newer catalogue reaches this run (the cached one went missing).
    ef::FileAccess::remove(jsonFile());
    // The version is a JSON string this time; it counts as the number 4.
    const std::string v4 =
        catalogue("\"4\"", {"com.larkmoor.sniper", "com.larkmoor.dragonhunt"}, {"Sniper", "Dragon Hunt"});
    serve(v4, kBundle);
    // Finds no catalogue on disk and fetches version 4, while the bundle from version 3 is still
    // loaded.
    reopen();
    settle();
    EXPECT_EQ(cachedCatalogue(), v4);
    EXPECT_FALSE(ef::FileAccess::exists(bundleFile()));  // the stale file goes
    EXPECT_EQ(versionOnDevice(), 3);                     // the loaded bundle serves; nothing saved
    EXPECT_EQ(titles(), (Titles{"Sniper"}));

    // The new run has the version 4 catalogue cached but no bundle file, so it fetches the new
    // bundle and only then saves version 4.
    launch();
    settle();
    EXPECT_EQ(versionOnDevice(), 4);
    EXPECT_EQ(cachedBundle(), kBundle);
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
}

TEST_F(CrossPromotionTest, ClosedPanelBuildsNothingButTheDownloadsStillSave) {
    serve(kCatalogueV3, kBundle);
    launch(/*panelOpen=*/true);
    // No frame has been stepped since the launch. The singleton sits on an object of its own, so
    // closing the panel does not stop it.
    panel().setActive(false);  // closed before the downloads end
    settle();
    EXPECT_EQ(cachedCatalogue(), kCatalogueV3);
    EXPECT_EQ(cachedBundle(), kBundle);
    EXPECT_EQ(versionOnDevice(), 3);
    EXPECT_TRUE(buttons().empty());

    panel().setActive(true);
    // A single frame and no settle(): everything is already fetched, so the strip has only to be
    // built.
    stepFrames(1);
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
}

TEST_F(CrossPromotionTest, FailedDownloadsLeaveTheCacheAndTheVersionAlone) {
    struct Case {
        const char* name;
        std::function<void(LocalHttpServer&)> setUp;
        // The catalogue is saved before the bundle is fetched, so it stays on disk when only the
        // bundle fails.
        bool catalogueSaved;
        // Text that must appear in the log; left empty where the wording is not checked.
        std::string logged;
    };
    const std::vector<Case> cases{
        {"catalogue 404", [](LocalHttpServer& s) { s.remove(CrossPromotionAds::kCataloguePath); }, false,
         "HTTP 404"},
        {"catalogue 500", [](LocalHttpServer& s) { s.serve(CrossPromotionAds::kCataloguePath, "oops", 500); },
         false, "HTTP 500"},
        {"catalogue truncated",
         [](LocalHttpServer& s) { s.truncate(CrossPromotionAds::kCataloguePath, kCatalogueV3.size() / 2); },
         false, ""},
        {"bundle 500", [](LocalHttpServer& s) { s.serve(CrossPromotionAds::kBundlePath, "oops", 500); }, true,
         "HTTP 500"},
        {"bundle truncated",
         [](LocalHttpServer& s) { s.truncate(CrossPromotionAds::kBundlePath, kBundle.size() / 2); }, true,
         ""},
        {"bundle not a zip",
         [](LocalHttpServer& s) { s.serve(CrossPromotionAds::kBundlePath, "<html>502</html>"); }, true,
         "Catalogue bundle unreadable; not kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstall();
        ef::Log::clearRecent();
        serve(kCatalogueV3, kBundle);
        // Runs after serve(), so that each case spoils one reply of an otherwise good pair.
        c.setUp(server);
        launch();
        settle();
        EXPECT_EQ(ef::FileAccess::exists(jsonFile()), c.catalogueSaved);
        EXPECT_FALSE(ef::FileAccess::exists(bundleFile()));
        EXPECT_EQ(versionOnDevice(), 0);
        EXPECT_TRUE(buttons().empty());
        EXPECT_TRUE(loadingShown());
        if (!c.logged.empty()) {
            EXPECT_GE(countLines(c.logged), 1);
        }

        // The server mends: the next opening gets what was missing.
        serve(kCatalogueV3, kBundle);
        // The same run, not a new launch: a failure must not keep the singleton from trying again.
        reopen();
        settle();
        EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
        EXPECT_EQ(versionOnDevice(), 3);
    }
}

TEST_F(CrossPromotionTest, TornSecondBundleFetchIsNotSavedAndTheVersionStays) {
    serve(kCatalogueV3, kBundle);
    launch();
    // The opened copy arrives whole; the copy fetched for saving (sent from the next frame on)
    // breaks off.
    ASSERT_TRUE(stepUntilWall([] { return CrossPromotionAds::instance->bundle != nullptr; }));
    // No frame may be stepped between the wait above and this line, because the second request
    // goes out in the next one and would then get the whole bundle.
    server.truncate(CrossPromotionAds::kBundlePath, kBundle.size() / 3);
    settle();
    // The strip is built from the copy in memory, so the games show even though nothing could be
    // saved.
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    EXPECT_FALSE(ef::FileAccess::exists(bundleFile()));
    EXPECT_EQ(versionOnDevice(), 0);
}

TEST_F(CrossPromotionTest, RefusedConnectionShowsTheLoadingIndicator) {
    std::string base;
    {
        // Started only to obtain an address and closed at the end of the block, so that nothing
        // answers there any more.
        LocalHttpServer gone;
        base = gone.baseUrl();
    }
    pointAt(base);
    launch();
    settle();
    EXPECT_TRUE(loadingShown());
    EXPECT_FALSE(ef::FileAccess::exists(jsonFile()));
    EXPECT_TRUE(buttons().empty());
}

// What the strip says while it has no games: loading while a download is on its way (a tap
// passes through), and once the games could not be had, why, with a tap that asks again.
TEST_F(CrossPromotionTest, TheIndicatorSaysWhyThereAreNoGamesAndATapOnItAsksAgain) {
    using Reason = CrossPromoNotice::Reason;
    std::string gone;
    {
        LocalHttpServer closed;
        gone = closed.baseUrl();
    }
    struct Case {
        const char* name;
        // Applied on top of a working server and network, so it has to break just one thing.
        std::function<void()> setUp;
        Reason said;
        // True for the two bundle cases, where the catalogue had arrived and been saved before the
        // failure.
        bool catalogueKept;  // by the failed run
    };
    const std::vector<Case> cases{
        {"offline, nothing cached", [] { setOnline(false); }, Reason::offline, false},
        {"server down", [&] { pointAt(gone); }, Reason::failed, false},
        {"catalogue 404", [&] { server.remove(CrossPromotionAds::kCataloguePath); }, Reason::failed, false},
        {"catalogue not JSON",
         [&] { server.serve(CrossPromotionAds::kCataloguePath, "<html>maintenance</html>"); }, Reason::failed,
         false},
        {"catalogue stalls", [&] { server.stallAfter(CrossPromotionAds::kCataloguePath, 10); },
         Reason::failed, false},
        {"bundle 500", [&] { server.serve(CrossPromotionAds::kBundlePath, "oops", 500); }, Reason::failed,
         true},
        {"bundle not a zip", [&] { server.serve(CrossPromotionAds::kBundlePath, "<html>502</html>"); },
         Reason::failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstall();
        pointAt(server.baseUrl());
        setOnline(true);
        serve(kCatalogueV3, kBundle);
        c.setUp();
        launch();
        ef::SceneObject& indicator = *scene().findAny("CrossPromoLoading");
        auto& notice = *indicator.getComponent<CrossPromoNotice>();
        auto& text = *indicator.getComponent<ef::Text>();
        auto& button = *indicator.getComponent<ef::Button>();
        // Offline no request goes out, so there is no download for the notice to wait on and this
        // check does not apply.
        if (c.said != Reason::offline) {
            EXPECT_EQ(text.text, notice.loadingText);
            EXPECT_FALSE(button.tappable());
        }
        settle();
        // The notice holds its loading text for this long even when the failure came at once, so
        // the reason can be read only afterwards.
        stepSeconds(static_cast<float>(CrossPromoNotice::kLeastLoadingSeconds));  // a quick failure's wait
        EXPECT_TRUE(loadingShown());
        EXPECT_TRUE(buttons().empty());
        EXPECT_EQ(text.text, notice.textFor(c.said));
        EXPECT_NE(text.text, notice.loadingText);
        EXPECT_TRUE(button.tappable());
        // Taken after the failed run, so the difference at the end counts the retry alone.
        const int catalogueBefore = catalogueGets();

        // The network and the server mend; a finger on the words asks again at once.
        setOnline(true);
        // The running singleton holds its addresses in these fields, so the server-down case has
        // to correct them here; pointAt would change only the settings.
        CrossPromotionAds::instance->androidJSONUrl = server.url(CrossPromotionAds::kCataloguePath);
        CrossPromotionAds::instance->bundleURL = server.url(CrossPromotionAds::kBundlePath);
        serve(kCatalogueV3, kBundle);
        const ef::Rect r = indicator.getComponent<ef::RectTransform>()->screenRect();
        const ef::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        // A real touch on the middle of the words rather than a call to the button: it also proves
        // that the indicator can be hit. Press and release fall in separate frames with the same
        // finger.
        ef::Input::fingerDown(0, centre);
        stepFrames(1);
        ef::Input::fingerUp(0, centre);
        stepFrames(1);
        // Checked before settle(), because the answer to the tap has to show at once and not when
        // the download ends.
        EXPECT_EQ(text.text, notice.loadingText);
        settle();
        EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
        EXPECT_FALSE(loadingShown());
        EXPECT_EQ(versionOnDevice(), 3);
        // The retry fetches only what is missing: a catalogue the failed run cached is not fetched again.
        EXPECT_EQ(catalogueGets() - catalogueBefore, c.catalogueKept ? 0 : 1);
    }
}

// A press on MORE GAMES: a strip that could not get its games asks again and no toast covers
// it; a strip with its games (or one still loading) gets the toast; offline the toast says why.
TEST_F(CrossPromotionTest, AMoreGamesPressAsksAgainForAStripThatFailed) {
    server.remove(CrossPromotionAds::kCataloguePath);
    launch();
    settle();
    stepSeconds(static_cast<float>(CrossPromoNotice::kLeastLoadingSeconds));
    ef::SceneObject& indicator = *scene().findAny("CrossPromoLoading");
    auto& notice = *indicator.getComponent<CrossPromoNotice>();
    // The presses below depend on this state: only a strip that has failed turns a press into a
    // retry.
    ASSERT_EQ(notice.reason(), CrossPromoNotice::Reason::failed);

    serve(kCatalogueV3, kBundle);
    // An empty text means no toast: the press was spent on asking again.
    EXPECT_EQ(moreGamesPressed(scene()), "");
    EXPECT_EQ(notice.reason(), CrossPromoNotice::Reason::loading);
    EXPECT_EQ(moreGamesPressed(scene()), std::string(MenuTexts::kMoreGamesToast));  // already on its way
    settle();
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    // Taken once the games are there, to show that neither a press with games nor one made offline
    // sends another request.
    const int gets = catalogueGets();
    EXPECT_EQ(moreGamesPressed(scene()), std::string(MenuTexts::kMoreGamesToast));
    // Going offline changes only the toast; the games already shown stay, as the last check
    // confirms.
    setOnline(false);
    EXPECT_EQ(moreGamesPressed(scene()), RewardVideoAds::kOfflineToast);
    settle();
    EXPECT_EQ(catalogueGets(), gets);
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
}

// A strip in a run without the catalogue (a game scene started on its own) waits for nothing;
// like any quick failure it keeps "Loading..." up a moment first, so a retry is seen to try.
TEST_F(CrossPromotionTest, AStripWithNoCatalogueInTheRunDoesNotSayLoading) {
    // Clears any earlier run, so that no catalogue singleton is left; the assertion on instance
    // below confirms it.
    engine.scenes().reset();
    addScene("NoCatalogue", [](ef::Scene& scene) {
        ef::SceneObject& canvas = scene.createObject("PromoCanvas");
        canvas.addComponent<ef::Canvas>();
        canvas.addComponent<ef::RectTransform>().stretch();
        buildCrossPromoPanel(scene, canvas, {0.5f, 0.5f}, {0, 0});
    });
    const auto least = static_cast<float>(CrossPromoNotice::kLeastLoadingSeconds);
    ASSERT_EQ(CrossPromotionAds::instance, nullptr);
    ef::SceneObject& indicator = *scene().findAny("CrossPromoLoading");
    auto& notice = *indicator.getComponent<CrossPromoNotice>();
    const ef::Text& text = *indicator.getComponent<ef::Text>();
    // The first pass sees the panel open, the second a retry that fails at once; both must go
    // through the same wait.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "opening" : "retry");
        if (attempt == 1) {  // a retry that fails at once
            notice.say(CrossPromoNotice::Reason::loading);
            notice.say(CrossPromoNotice::Reason::failed);
        }
        // Two frames are far less than the least loading time, so the loading text must still be
        // up although there is nothing to load.
        stepFrames(2);
        EXPECT_EQ(text.text, notice.loadingText);
        stepSeconds(least);
        EXPECT_TRUE(indicator.activeSelf());
        EXPECT_EQ(notice.reason(), CrossPromoNotice::Reason::failed);
        EXPECT_EQ(text.text, notice.failedText);
        if (attempt == 1) break;
        // With no singleton to ask, a retry must not fall back to the loading text, which nothing
        // would ever replace.
        notice.retry();  // nothing to ask: the words stay
        stepFrames(1);
        EXPECT_EQ(text.text, notice.failedText);
    }
    EXPECT_EQ(server.totalRequests(), 0);
}

TEST_F(CrossPromotionTest, MalformedCataloguesNeverReplaceAGoodCache) {
    // Apart from the first two, each body breaks one rule only. 4294967296 is 2 to the power of
    // 32, too large for a 32-bit version.
    const std::vector<std::pair<const char*, std::string>> bodies{
        {"not JSON", "<html>maintenance</html>"},
        {"not an object", "[1, 2]"},
        {"no Version", R"({"PackagesURL": [], "PackagesNAME": []})"},
        {"fractional Version", catalogue("4.5", {"com.a.b"}, {"B"})},
        {"Version not a number", catalogue("\"four\"", {"com.a.b"}, {"B"})},
        {"Version too large", catalogue("4294967296", {"com.a.b"}, {"B"})},
        {"no PackagesURL", R"({"Version": 9, "PackagesNAME": []})"},
        {"no PackagesNAME", R"({"Version": 9, "PackagesURL": []})"},
    };
    serve(kCatalogueV3, kBundle);
    launch();
    settle();
    ASSERT_EQ(cachedCatalogue(), kCatalogueV3);
    auto& ads = *CrossPromotionAds::instance;
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        // Emptied for each body, so that exactly one refusal can be counted for it.
        ef::Log::clearRecent();
        server.serve(CrossPromotionAds::kCataloguePath, body);
        // Starts the download directly, since reopening the panel would use the cached catalogue
        // and never see the bad reply.
        ads.startRoutine(ads.GetJSONFile());
        settle();
        EXPECT_EQ(cachedCatalogue(), kCatalogueV3);
        EXPECT_EQ(ads.JsonVersion, 3);
        EXPECT_EQ(countLines("Catalogue refused: "), 1);
        EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    }
}

TEST_F(CrossPromotionTest, UnusableEntriesAreSkippedOneByOne) {
    // Entries 0 and 4 are good. The others have too few words, a character that would alter the
    // link, an empty word, or no title. Skipping one must not shift the pairs: the title Dragon
    // Hunt is fifth, like its package.
    const std::string text = catalogue(
        "5",
        {"com.larkmoor.sniper", "larkmoor.dragonhunt", "com.larkmoor.dragonhunt&x=1", "com..dragonhunt",
         "com.larkmoor.dragonhunt", "com.larkmoor.sniper"},
        {"Sniper", "Two words", "Query", "Empty word", "Dragon Hunt"});  // the last package has no title
    serve(text, kBundle);
    launch();
    settle();
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    // One line at least for each of the four unusable entries.
    EXPECT_GE(countLines("Catalogue entry"), 4);
    EXPECT_EQ(countLines("games count:  6"), 1);
}

TEST_F(CrossPromotionTest, DamagedCachedBundleIsDroppedAndFetchedAgain) {
    serve(kCatalogueV3, kBundle);
    cacheCatalogue(kCatalogueV3);
    // The version set below equals the catalogue's, so nothing but opening the file can reveal the
    // damage.
    cacheBundle(services_test::bytesOf("not a zip at all"));
    ef::Prefs::setInt(PrefKeys::JsonVersionOnDevice, 3);
    launch();
    settle();
    // The opening that meets the damage only deletes the file; the fetch waits for the next
    // opening.
    EXPECT_TRUE(buttons().empty());
    EXPECT_FALSE(ef::FileAccess::exists(bundleFile()));

    reopen();
    settle();
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    EXPECT_EQ(cachedBundle(), kBundle);
}

TEST_F(CrossPromotionTest, HttpsWorksWithTheTestAuthorityAndFailsWithoutIt) {
    LocalHttpServer https(LocalHttpServer::Mode::Https);
    // Skips instead of failing on a machine where the HTTPS server cannot start.
    if (!https.running()) GTEST_SKIP() << "no HTTPS test server here";
    https.serve(CrossPromotionAds::kCataloguePath, kCatalogueV3);
    https.serve(CrossPromotionAds::kBundlePath, services_test::textOf(kBundle));

    pointAt(https.baseUrl());  // the system's authorities do not know the test certificate
    launch();
    settle();
    EXPECT_FALSE(ef::FileAccess::exists(jsonFile()));
    EXPECT_TRUE(loadingShown());

    // Copies the current settings, not the saved ones, to keep the HTTPS address set by pointAt.
    ef::Settings s = ef::Settings::current();
    s.caBundle = https.caCertPath().string();
    ef::Settings::setCurrent(s);
    // A new launch, so that the run starts with the added authority.
    launch();
    settle();
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt"}));
    EXPECT_EQ(versionOnDevice(), 3);
}

TEST_F(CrossPromotionTest, PauseAndFocusDecideIsPausedLastOneWins) {
    // The panel stays closed because only the singleton's flag is of interest.
    launch(false);
    auto& ads = *CrossPromotionAds::instance;
    engine.postApplicationPause(true);
    stepFrames(1);
    EXPECT_TRUE(ads.isPaused);
    // Gaining focus clears the flag although the pause was never lifted: each event overwrites the
    // flag.
    engine.postApplicationFocus(true);
    stepFrames(1);
    EXPECT_FALSE(ads.isPaused);
    // Both events wait for the same frame and must be handled in the order posted, so the lost
    // focus decides.
    engine.postApplicationPause(false);
    engine.postApplicationFocus(false);
    stepFrames(1);
    EXPECT_TRUE(ads.isPaused);
}

TEST(CrossPromoCatalogueTest, PackageIdentifiersSafeForAStoreLink) {
    // Three words or more, made of letters, digits and underscores, upper case included.
    for (const char* ok : {"com.larkmoor.sniper", "com.a_b.c9.d", "A.B.C"}) {
        EXPECT_TRUE(CrossPromoCatalogue::isSafePackageName(ok)) << ok;
    }
    // Two words are refused because the third names the icon. An ampersand would add a parameter
    // to the store link, and the last entry ends in a letter outside ASCII.
    for (const char* bad : {"", "com.larkmoor", "com.larkmoor.", ".com.a.b", "com..a.b", "com.a.b&id=x",
                            "com.a.b c", "com.a.b/../x", "com.a.b\n", "com.a.bé"})
        EXPECT_FALSE(CrossPromoCatalogue::isSafePackageName(bad)) << bad;
}

TEST(CrossPromoCatalogueTest, VersionIsA32BitIntegerNumberOrDecimalString) {
    // One leading sign is accepted, and 2147483647 is the largest value that fits. The empty game
    // lists also show that a catalogue without games parses.
    for (const auto& [version, expected] : std::vector<std::pair<std::string, int>>{
             {"7", 7}, {"\"12\"", 12}, {"\"+3\"", 3}, {"-1", -1}, {"2147483647", 2147483647}}) {
        std::string error;
        auto c = CrossPromoCatalogue::parse(catalogue(version, {}, {}), error);
        ASSERT_TRUE(c) << version << ": " << error;
        EXPECT_EQ(c->version, expected);
    }
    // Covers an empty string, a leading space, trailing letters, one more than the largest int,
    // other JSON types and a doubled sign.
    for (const char* bad : {"\"\"", "\" 3\"", "\"3a\"", "2147483648", "true", "null", "\"++3\""}) {
        std::string error;
        EXPECT_FALSE(CrossPromoCatalogue::parse(catalogue(bad, {}, {}), error)) << bad;
    }
}

}  // namespace

namespace {

// Bytes that do not compress, so a zip of them is as large as they are.
Bytes noise(std::size_t size) {
    Bytes out(size);
    // The seed must not be zero, since shifts and exclusive-ors of zero stay zero. Being fixed, it
    // gives the same bytes on every run.
    std::uint32_t x = 2463534242u;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Keeps only the lowest 8 of the 32 bits.
        b = static_cast<std::uint8_t>(x);
    }
    return out;
}

// The depth counts the arrays inside one another: nested(2) ends in [[]]. The rest is a complete
// catalogue, so only the depth can get it refused.
std::string nested(int depth) {
    return R"({"Version": 3, "PackagesURL": [], "PackagesNAME": [], "Deep": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}";
}

}  // namespace

TEST_F(CrossPromotionTest, DownloadsOverTheLimitsAreLoggedNotCachedAndTheVersionStays) {
    // Takes off the closing brace, adds 2097152 spaces and puts the brace back. It is still valid
    // JSON with the same games, so only its size can get it refused.
    const std::string padded =
        kCatalogueV3.substr(0, kCatalogueV3.size() - 1) + std::string(2 << 20, ' ') + "}";
    // The filler is 17825792 bytes against a limit of 16777216. The assertion below makes sure
    // that zipping has not brought it under the limit.
    const Bytes huge = zipOf({{"sniper.png", png(4, 4, 0xff0000ff)}, {"filler.bin", noise(17 << 20)}});
    ASSERT_GT(huge.size(), 16u << 20);
    struct Case {
        const char* name;
        std::string catalogue;
        Bytes bundle;
        bool catalogueSaved;
        std::string logged;
    };
    const Case cases[] = {
        {"catalogue over 1 MiB", padded, kBundle, false, "more than 1048576 bytes"},
        {"catalogue nested too deep", nested(5000), kBundle, false, "nested deeper than"},
        {"bundle over 16 MiB", kCatalogueV3, huge, true, "more than 16777216 bytes"},
        // Refused from the icon's header, before any of its pixels are decoded.
        {"icon over 1024x1024", kCatalogueV3,
         zipOf({{"sniper.png", png(1025, 4, 0xff0000ff)}, {"dragonhunt.png", png(2, 2, 0x00ff00ff)}}), true,
         "sprite sniper is 1025x4, over 1024x1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstall();
        ef::Log::clearRecent();
        serve(c.catalogue, c.bundle);
        launch();
        settle();
        EXPECT_EQ(ef::FileAccess::exists(jsonFile()), c.catalogueSaved);
        EXPECT_FALSE(ef::FileAccess::exists(bundleFile()));
        EXPECT_EQ(versionOnDevice(), 0);
        // One oversized icon costs the whole bundle: dragonhunt.png is within the limit, yet
        // Dragon Hunt gets no button either.
        EXPECT_TRUE(buttons().empty());
        EXPECT_GE(countLines(c.logged), 1) << c.logged;
    }
}

TEST_F(CrossPromotionTest, LargeIconsAreDecodedOverSeveralFramesNotInOne) {
    std::vector<std::pair<std::string, Bytes>> icons;
    std::vector<std::string> packages;
    for (const char* key : {"sniper", "dragonhunt", "archer", "tanks"}) {
        // 1024 by 1024 is 1048576 pixels, the largest icon the limits allow and one frame's worth
        // of decoding.
        icons.push_back({std::string(key) + ".png", png(1024, 1024, 0x336699ff)});
        packages.push_back(std::string("com.larkmoor.") + key);
    }
    serve(catalogue("5", packages, {"Sniper", "Dragon Hunt", "Archer", "Tanks"}), zipOf(icons));
    launch();
    ASSERT_TRUE(stepUntilWall([&] { return !buttons().empty(); }));
    // Each frame decodes about a million pixels: one such icon, the rest in the frames after.
    std::size_t most = buttons().size();
    // Starts at 1 for the frame in which the wait above saw the first button.
    int framesAdding = 1;
    // Stops after 20 frames, so that a strip which never fills up fails the checks below instead
    // of hanging.
    for (int frame = 0; frame < 20 && buttons().size() < 4; ++frame) {
        const std::size_t before = buttons().size();
        stepFrames(1);
        most = std::max(most, buttons().size() - before);
        framesAdding += buttons().size() > before ? 1 : 0;
    }
    EXPECT_EQ(titles(), (Titles{"Sniper", "Dragon Hunt", "Archer", "Tanks"}));
    EXPECT_EQ(most, 1u) << "more than one large icon decoded in a frame";
    // Four icons at one a frame, so none of the frames that added a button may have added two.
    EXPECT_EQ(framesAdding, 4);
}

TEST_F(CrossPromotionTest, APanelHoldsAtMostItsShareOfIconPixels) {
    // Twenty games sharing one 1024x1024 icon (their third word): sixteen million pixels fit.
    std::vector<std::string> packages;
    Titles names;
    for (int i = 0; i < 20; ++i) {
        // The fourth word keeps the packages distinct while the third still leads all of them to
        // sniper.png.
        packages.push_back("com.larkmoor.sniper.edition" + std::to_string(i));
        names.push_back("Sniper " + std::to_string(i));
    }
    serve(catalogue("6", packages, names), zipOf({{"sniper.png", png(1024, 1024, 0x336699ff)}}));
    launch();
    // The line is logged once the share is used up: 16 icons of 1048576 pixels make 16777216,
    // which leaves 4 of the 20 games out.
    ASSERT_TRUE(stepUntilWall([&] { return countLines("icon pixels in all are left out") > 0; }));
    // Extra frames, to show that no further button turns up after the limit has been reached.
    stepFrames(5);
    EXPECT_EQ(buttons().size(), 16u);
    // One line covers all the games left out, not one line for each.
    EXPECT_EQ(countLines("icon pixels in all are left out"), 1);
}
