// Killed in the middle of preference writes, the next launch finds every write that had been
// acknowledged and a file that opens cleanly. The storage tests kill a loop of plain writes;
// here deletes and saves (the log folded into the main file) are in the mix, and the real game
// is killed mid-run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "FaultTestSupport.hpp"
#include "platform/storage/PreferencesStore.hpp"

using ef::PreferencesStore;
using faults::TempDir;
using Values = std::map<std::string, std::int32_t>;

namespace {

// Write number i of the child's endless sequence: a value, or now and then a delete; a save
// after every 13th.
struct Op {
    std::string key;
    bool remove;
    bool save;
};
Op op(std::int32_t i) { return {"k" + std::to_string(i * 7 % 50), i % 11 == 5, i % 13 == 0}; }

Values stateAfter(std::int32_t writes) {
    Values v;
    for (std::int32_t i = 0; i < writes; ++i) {
        const Op o = op(i);
        if (o.remove) {
            v.erase(o.key);
        } else {
            v[o.key] = i;
        }
    }
    return v;
}

bool hasAsideFiles(const std::filesystem::path& dir) {
    for (const auto& n : faults::namesIn(dir))
        if (n.find(".damaged-") != std::string::npos) return true;
    return false;
}

// Rows committed to the file so far, read without touching it; 0 while it does not exist.
int committedRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rows = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            rows = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

TEST(PreferencesUnderKill, EveryAcknowledgedWriteDeleteAndSaveSurvives) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = faults::startChild([&] {
            ::close(fds[0]);
            auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
            for (std::int32_t i = 0;; ++i) {
                const Op o = op(i);
                if (o.remove) {
                    store->deleteKey(o.key);
                } else {
                    store->setInt(o.key, i);
                }
                if (o.save) store->save();
                // Acknowledged only once the call has returned: from here on it must be on disk.
                const std::int32_t done = i + 1;
                if (::write(fds[1], &done, sizeof done) != sizeof done) return 1;
            }
        });
        ::close(fds[1]);
        const std::int32_t killAt = 150 + round * 170;
        std::int32_t acked = 0, got = 0;
        while (acked < killAt && ::read(fds[0], &got, sizeof got) == sizeof got) acked = got;
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &got, sizeof got) == sizeof got) acked = got;
        ::close(fds[0]);
        ASSERT_EQ(faults::waitChild(pid), 128 + SIGKILL);
        ASSERT_GE(acked, killAt);

        auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(hasAsideFiles(dir.path)) << "the file was taken for damaged";
        const auto rows = store->all();
        const Values found(rows.begin(), rows.end());
        // The write under way at the kill may or may not have landed; nothing else is open.
        EXPECT_TRUE(found == stateAfter(acked) || found == stateAfter(acked + 1))
            << "acknowledged " << acked << " writes; the file holds " << found.size() << " keys";
    }
}

TEST(PreferencesUnderKill, KilledGameLeavesAFileThatOpensCleanly) {
    std::mt19937 dice(5);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const auto data = dir / "data";
        const pid_t pid =
            faults::startGame({"--headless", "--autoplay", "--seconds", "100000", "--offline", "--seed",
                               std::to_string(round + 1), "--data-dir", data.string()},
                              dir / "game.log");
        // Once the first-run values are in the file (read by a reader of our own), the kill lands
        // at a random moment of the launch or the match that follows.
        const auto file = data / PreferencesStore::kFileName;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (committedRows(file) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(committedRows(file), 0) << "the game wrote no preferences";
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(dice)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(faults::waitChild(pid), 128 + SIGKILL);

        auto store = PreferencesStore::openFile(file);
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(hasAsideFiles(data)) << "the file was taken for damaged";
        EXPECT_FALSE(store->all().empty()) << "the first-run values were lost";
    }
}
