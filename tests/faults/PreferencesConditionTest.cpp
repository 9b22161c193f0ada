// A preferences file that is fine but cannot be written for now (a nearly full disk, a read-only
// folder) is never set aside, and a layout that would lose what is written is refused before
// anything is written to it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "FaultTestSupport.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"

using ef::PreferencesStore;

namespace {

// Counts over the recent log lines, so a caller wanting only its own lines calls clearRecent()
// first.
int linesWith(std::string_view needle) {
    const auto lines = ef::Log::recent();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(needle) != std::string::npos;
    }));
}

bool anyAside(const faults::fs::path& dir) {
    const auto names = faults::namesIn(dir);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& n) { return n.find("damaged") != n.npos; });
}

// The store is destroyed on return, so the callers read the file's bytes with no store open on it.
void writeStartingValues(const faults::fs::path& file) {
    auto store = PreferencesStore::openFile(file);
    store->setInt("SC", 1200);
    store->setInt("STM", 1);
}

}  // namespace

// The body runs in a forked child, where a failed gtest check would not reach the parent. Each
// check returns its own number instead, 10 to 17, and the exit code tells which one failed.
TEST(PreferencesConditions, NearlyFullDiskKeepsTheFileAndWritesThroughOnceFreed) {
    faults::TempDir dir;
    const int code = faults::onTinyDisk(dir.path, 512 * 1024, [&] {
        const auto file = dir / "prefs.sqlite";
        writeStartingValues(file);
        const std::string before = ef::FileAccess::readText(file).value_or("");
        // The filler takes all the space and is then cut by 4096 bytes, so the disk is nearly full
        // but not completely.
        faults::fillDiskLeaving(dir / "filler", 4096);
        ef::Log::clearRecent();

        auto store = PreferencesStore::openFile(file);
        if (anyAside(dir.path)) return 10;
        if (ef::FileAccess::readText(file).value_or("") != before) return 11;
        if (store->getInt("SC") != 1200 || store->getInt("STM") != 1) return 12;
        // Opening must succeed yet report that it is not persistent, and log that just once.
        if (store->persistent() || linesWith("written through once it can be") != 1) return 13;
        store->setInt("SC", 1500);
        store->deleteKey("STM");
        // Reads must already show the pending changes, though neither has reached the disk.
        if (store->getInt("SC") != 1500 || store->hasKey("STM")) return 14;
        store->save();  // still full: the changes wait
        // One changed key and one deleted key make two waiting changes; a delete counts like a
        // write.
        if (store->unsavedCount() != 2) return 15;

        // Removing the filler frees the space, and the same store must then write both changes
        // without being reopened.
        faults::fs::remove(dir / "filler");
        store->save();
        if (!store->persistent() || store->unsavedCount() != 0 || linesWith("change(s) written through") != 1)
            return 16;
        // The first store is closed before the second opens, so the values checked next come from
        // the file and not from memory.
        store.reset();
        auto reopened = PreferencesStore::openFile(file);
        if (reopened->getInt("SC") != 1500 || reopened->hasKey("STM") || anyAside(dir.path)) return 17;
        return 0;
    });
    if (code == faults::kSkipped) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(code, 0);
}

// The values are written before the child starts, since the folder refuses writes there. The
// read-only mount exists only in the child's namespace, so the parent checks the same folder
// afterwards as an ordinary one.
TEST(PreferencesConditions, ReadOnlyFolderIsReadAndPlayedWithoutSettingAside) {
    faults::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    writeStartingValues(file);
    const std::string before = ef::FileAccess::readText(file).value_or("");
    const int code = faults::onReadOnlyFolder(dir.path, [&] {
        ef::Log::clearRecent();
        auto store = PreferencesStore::openFile(file);
        if (store->getInt("SC") != 1200 || store->getInt("STM") != 1) return 10;
        // Twenty writes, 1300 to 1319, so the last value read back is 1319, while the warning
        // checked below must appear once and not per write.
        for (int i = 0; i < 20; ++i) store->setInt("SC", 1300 + i);
        store->save();
        if (store->getInt("SC") != 1319) return 11;
        // Closing the store before counting includes anything it logs on the way out.
        store.reset();
        if (linesWith("changes will not be kept") != 1) return 12;
        if (linesWith("damaged") != 0) return 13;
        return 0;
    });
    if (code == faults::kSkipped) GTEST_SKIP() << "cannot mount a read-only folder here";
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(anyAside(dir.path));
    EXPECT_TRUE(ef::FileAccess::readText(file).value_or("") == before) << "the file changed";
    // The child's 1319 lived only in its memory, so the file still gives 1200.
    EXPECT_EQ(PreferencesStore::openFile(file)->getInt("SC"), 1200);
}

// SQLite would accept each of these tables, but an integer would not come back as written: TEXT
// affinity turns 1700 into '1700', REAL into 1700.0, and the trigger empties the table after each
// insert.
TEST(PreferencesConditions, LayoutThatLosesWritesIsRefusedBeforeAnyWrite) {
    struct Case {
        const char* name;
        const char* schema;
    };
    const Case cases[] = {
        {"value of text affinity", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT)"},
        {"value of real affinity", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value REAL)"},
        {"a trigger that drops writes",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
         "CREATE TRIGGER drop_all AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faults::TempDir dir;
        const auto file = dir / "prefs.sqlite";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Closed before the bytes are read, so `before` holds the complete schema as the store
        // will find it.
        sqlite3_close(db);
        const std::string before = ef::FileAccess::readText(file).value_or("");

        {
            // The inner scope closes this store, so the reopened one has to find the values in the
            // new file.
            auto store = PreferencesStore::openFile(file);
            store->setInt("SC", 1700);
            store->setInt("HighScore", -5);
        }
        auto reopened = PreferencesStore::openFile(file);
        EXPECT_EQ(reopened->getInt("SC", -1), 1700);
        // The default of -1 differs from the stored -5, so a lost key cannot pass for a kept one.
        EXPECT_EQ(reopened->getInt("HighScore", -1), -5);
        std::vector<std::string> aside;
        for (const auto& n : faults::namesIn(dir.path))
            if (n.find(".damaged-") != n.npos && !n.ends_with("-wal")) aside.push_back(n);
        // Exactly one copy is expected: the reopening must accept the new file and not set it
        // aside again. A "-wal" companion is not counted.
        ASSERT_EQ(aside.size(), 1u);
        // Identical bytes show that the layout was refused before the store wrote to the old file.
        EXPECT_TRUE(ef::FileAccess::readText(dir / aside.front()).value_or("") == before)
            << "the aside copy changed";
    }
}
