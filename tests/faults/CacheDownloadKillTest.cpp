// Killed at any moment of a catalogue download, the game restarts on a cache it can use: each
// cached file is absent or a whole copy of what was served, the bundle's version never runs
// ahead of the bundle on disk, and the restart completes the cache.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "CatalogueLaunch.hpp"
#include "FaultTestSupport.hpp"
#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/Network.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/storage/FileAccess.hpp"
#include "services/ServicesTestSupport.hpp"
#include "support/LocalHttpServer.hpp"

using namespace std::chrono_literals;
using faults::TempDir;
using services_test::Bytes;

namespace {

class CatalogueFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = ef::Settings::current();
        savedTimeouts_ = ef::HttpClient::timeouts();
        ef::HttpClient::setTimeouts({.connect = 2000ms, .stall = 1000ms, .total = 0ms});
        ef::Settings s = saved_;
        s.catalogueBaseUrl = server.baseUrl();
        s.plainHttpToLoopback = true;
        ef::Settings::setCurrent(s);
        ef::Network::forceReachability(ef::Reachability::ReachableViaLocalArea);
        logWas_ = ef::Log::enabled();
    }
    void TearDown() override {
        ef::Settings::setCurrent(saved_);
        ef::HttpClient::setTimeouts(savedTimeouts_);
        ef::Network::forceReachability(std::nullopt);
        ef::DataPath::set({});
        ef::PreferencesStore::resetShared();
        ef::Log::setEnabled(logWas_);  // the catalogue switches the log off
    }

    static std::string catalogueText(int version) {
        nlohmann::json j;
        j["Version"] = version;
        j["PackagesURL"] = {{{"name", "com.larkmoor.sniper"}}, {{"name", "com.larkmoor.dragonhunt"}}};
        j["PackagesNAME"] = {{{"name", "Sniper"}}, {{"name", "Dragon Hunt"}}};
        return j.dump();
    }
    // Icons and megabytes of padding, so writing the bundle takes long enough to be cut.
    static Bytes bundle(std::uint32_t colour, std::size_t padding) {
        std::mt19937 noise(colour);
        Bytes pad(padding);
        for (auto& b : pad) b = static_cast<std::uint8_t>(noise());
        return services_test::zipOf({{"sniper.png", services_test::png(4, 4, colour)},
                                     {"dragonhunt.png", services_test::png(2, 2, colour)},
                                     {"padding.bin", pad}});
    }
    void serve(const std::string& catalogue, const Bytes& b) {
        server.serve(CrossPromotionAds::kCataloguePath, catalogue);
        server.serve(CrossPromotionAds::kBundlePath, services_test::textOf(b));
    }
    static std::filesystem::path jsonFile(const std::filesystem::path& data) {
        return data / "Resources" / "crosspromotion.json";
    }
    static std::filesystem::path bundleFile(const std::filesystem::path& data) {
        return data / "Resources" / "crosspromotionbundle.assetpack";
    }
    static int versionOnDevice(const std::filesystem::path& data) {
        return ef::PreferencesStore::openFile(data / ef::PreferencesStore::kFileName)
            ->getInt(PrefKeys::JsonVersionOnDevice);
    }

    LocalHttpServer server;
    ef::Settings saved_;
    ef::HttpClient::Timeouts savedTimeouts_;
    bool logWas_ = true;
};

}  // namespace

TEST_F(CatalogueFaults, KilledMidDownloadRestartsOnWholeFilesAndCompletesTheCache) {
    const std::string catalogue = catalogueText(2);
    const Bytes served = bundle(0xff2020ff, 6u << 20);
    serve(catalogue, served);

    // How long an uninterrupted first launch takes, to spread the kills over it.
    TempDir calibration;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(faults::inChild([&] { return faults::launchCatalogue(calibration.path).buttons == 2 ? 0 : 1; }),
              0);
    const auto whole = std::chrono::steady_clock::now() - start;

    int temporariesLeft = 0;
    constexpr int kRounds = 8;
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir tmp;
        const auto data = tmp.path;
        const bool stalled = round == kRounds;  // the last round dies with the bundle's body half sent
        if (stalled) server.stallAfter(CrossPromotionAds::kBundlePath, served.size() / 2);
        const int bundleGetsBefore = server.requestCount(CrossPromotionAds::kBundlePath);
        const pid_t pid = faults::startChild([&] {
            faults::launchCatalogue(data);
            return 0;
        });
        if (stalled) {
            while (server.requestCount(CrossPromotionAds::kBundlePath) == bundleGetsBefore)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(100ms);
        } else {
            std::this_thread::sleep_for(whole * 1.2 * (round + 0.5) / kRounds);
        }
        ::kill(pid, SIGKILL);
        faults::waitChild(pid);
        if (stalled) serve(catalogue, served);

        // What the next launch finds: nothing torn.
        const auto json = ef::FileAccess::readText(jsonFile(data));
        if (json) {
            EXPECT_EQ(*json, catalogue);
        }
        const auto onDisk = ef::FileAccess::readBytes(bundleFile(data));
        if (onDisk) {
            EXPECT_TRUE(*onDisk == served) << "a bundle of " << onDisk->size() << " bytes is in the cache";
        }
        const int version = versionOnDevice(data);
        EXPECT_TRUE(version == 0 || version == 2) << version;
        if (version == 2) {
            EXPECT_TRUE(onDisk && *onDisk == served) << "the version moved ahead of its bundle";
        }

        // A catalogue and a bundle both cached are used as they are, with no download. A kill
        // between the bundle's save and its version's leaves a whole bundle under the old
        // version; any other cut is completed by the restart's downloads.
        const bool usedAsCached = json && onDisk;
        const int bundleGetsBeforeRestart = server.requestCount(CrossPromotionAds::kBundlePath);
        const faults::LaunchResult restart = faults::launchCatalogue(data);
        EXPECT_TRUE(restart.settled);
        EXPECT_EQ(restart.buttons, 2);
        EXPECT_EQ(ef::FileAccess::readText(jsonFile(data)).value_or(""), catalogue);
        EXPECT_TRUE(ef::FileAccess::readBytes(bundleFile(data)).value_or(Bytes{}) == served);
        EXPECT_EQ(versionOnDevice(data), usedAsCached ? version : 2);
        if (usedAsCached) {
            EXPECT_EQ(server.requestCount(CrossPromotionAds::kBundlePath), bundleGetsBeforeRestart);
        }
        for (const auto& n : faults::namesIn(data / "Resources"))
            if (n.find(".tmp-") != std::string::npos) ++temporariesLeft;
    }
    // A write cut short leaves its temporary file behind (never read, only disk space).
    RecordProperty("temporaries_left_by_kills", temporariesLeft);
}

// A full disk while the catalogue and the bundle are saved: the saves fail with their log
// lines, nothing torn is left, the game goes on, and once there is room a launch completes.
TEST_F(CatalogueFaults, FullDiskDuringSavesLeavesNoTornFileAndALaterLaunchCompletes) {
    const std::string catalogue = catalogueText(2);
    const Bytes served = bundle(0x20ff20ff, 600u << 10);
    serve(catalogue, served);
    TempDir tmp;
    const auto data = tmp / "data";
    std::filesystem::create_directories(data);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int code = faults::onTinyDisk(data, 1u << 20, [&] {
        ::close(fds[0]);
        std::string problems;
        auto expect = [&](bool ok, const std::string& what) {
            if (!ok) problems += what + "\n";
        };
        auto fill = [&](std::size_t leave) {
            std::FILE* f = std::fopen((data / "filler").c_str(), "wb");
            std::vector<char> block(4096, 'x');
            while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
            }
            std::fclose(f);
            // Give back `leave` bytes of the filler.
            const auto size = std::filesystem::file_size(data / "filler");
            std::filesystem::resize_file(data / "filler", size > leave ? size - leave : 0);
        };
        auto logged = [](const std::string& needle) {
            for (const auto& l : ef::Log::recent())
                if (l.find(needle) != std::string::npos) return true;
            return false;
        };
        auto noTemporaries = [&] {
            for (const auto& n : faults::namesIn(data / "Resources"))
                if (n.find(".tmp-") != std::string::npos) return false;
            return true;
        };

        // 1. No room at all: the catalogue cannot be saved.
        fill(0);
        ef::Log::clearRecent();
        faults::LaunchResult r = faults::launchCatalogue(data);
        expect(r.settled && r.frames > 60, "the launch did not go on after the failed save");
        expect(logged("IOException while Json Write: "), "no \"IOException while Json Write: \" line");
        expect(!ef::FileAccess::exists(jsonFile(data)), "a catalogue was left on a full disk");
        expect(noTemporaries(), "a temporary file was left behind");
        expect(r.buttons == 0, "buttons without a catalogue");

        // 2. Room for the catalogue, not for the bundle: the bundle on hand still fills the panel.
        std::filesystem::remove(data / "filler");
        fill(200u << 10);
        ef::Log::clearRecent();
        r = faults::launchCatalogue(data);
        expect(r.settled, "the second launch did not settle");
        expect(logged("IOException while AssetBundle Write: "),
               "no \"IOException while AssetBundle Write: \" line");
        expect(ef::FileAccess::readText(jsonFile(data)).value_or("") == catalogue,
               "the catalogue is not whole");
        expect(!ef::FileAccess::exists(bundleFile(data)), "a bundle was left on a full disk");
        expect(noTemporaries(), "a temporary file was left behind");
        expect(versionOnDevice(data) == 0, "the version moved without its bundle");
        expect(r.buttons == 2, "the downloaded bundle did not fill the panel");

        // 3. Room again: the next launch saves the bundle and its version.
        std::filesystem::remove(data / "filler");
        r = faults::launchCatalogue(data);
        expect(r.settled && r.buttons == 2, "the launch with room did not fill the panel");
        expect(ef::FileAccess::readBytes(bundleFile(data)).value_or(Bytes{}) == served,
               "the bundle is not whole");
        expect(versionOnDevice(data) == 2, "the version did not follow the saved bundle");

        const bool ok = problems.empty();
        if (::write(fds[1], problems.data(), problems.size()) < 0) return 2;
        return ok ? 0 : 1;
    });
    ::close(fds[1]);
    std::string problems;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        problems.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (code == faults::kSkipped) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(code, 0) << problems;
}
