#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>

#include "StorageTestSupport.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"

using ef::PreferencesStore;
using storage_test::countLines;
using storage_test::TempDir;

namespace {

using Rows = std::vector<std::pair<std::string, std::int32_t>>;

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readAll(const std::filesystem::path& path) {
    return ef::FileAccess::readText(path).value_or("<missing>");
}

std::vector<std::filesystem::path> asideFiles(const TempDir& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& name : storage_test::folderNames(dir.path)) {
        if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal")) out.push_back(dir / name);
    }
    return out;
}

void sql(const std::filesystem::path& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST(PreferencesStore, AbsentKeysReadZeroAndWritesAreSeenAtOnce) {
    auto store = PreferencesStore::openMemory();
    EXPECT_EQ(store->getInt("HH"), 0);
    EXPECT_EQ(store->getInt("HH", 7), 7);
    EXPECT_FALSE(store->hasKey("HH"));

    store->setInt("SC", 1);
    store->setInt("HH", INT32_MIN);
    store->setInt("HH", INT32_MAX);
    store->setInt("sc", -5);  // keys are compared exactly
    EXPECT_EQ(store->getInt("SC"), 1);
    EXPECT_EQ(store->getInt("HH", 7), INT32_MAX);
    EXPECT_EQ(store->getInt("sc"), -5);
    EXPECT_TRUE(store->hasKey("SC"));

    store->deleteKey("sc");
    EXPECT_FALSE(store->hasKey("sc"));
    EXPECT_EQ(store->all(), (Rows{{"HH", INT32_MAX}, {"SC", 1}}));
}

TEST(PreferencesStore, ValuesSurviveCloseAndReopen) {
    TempDir dir;
    const std::string hostile = "it's \"odd\"'); DROP TABLE prefs; --";
    {
        auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
        ASSERT_TRUE(store->persistent());
        store->setInt("SC", 0);
        store->setInt("ATM", 1);
        store->setInt(hostile, -42);
        store->setInt("gone", 3);
        store->deleteKey("gone");
        store->setInt("ATM", 2);
        store->save();
    }
    auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
    EXPECT_EQ(store->all(), (Rows{{"ATM", 2}, {"SC", 0}, {hostile, -42}}));
    EXPECT_TRUE(asideFiles(dir).empty());
}

TEST(PreferencesStore, KilledRightAfterWritesKeepsEveryValue) {
    TempDir dir;
    constexpr int kKeys = 200;
    int code = storage_test::inChild([&] {
        auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
        for (int i = 0; i < kKeys; ++i) store->setInt("key" + std::to_string(i), i * 3);
        ::raise(SIGKILL);
        return 0;
    });
    ASSERT_EQ(code, 128 + SIGKILL);

    auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
    ASSERT_EQ(store->all().size(), static_cast<std::size_t>(kKeys));
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(store->getInt("key" + std::to_string(i), -1), i * 3);
}

TEST(PreferencesStore, KilledMidWritesKeepsEveryCommittedValue) {
    TempDir dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
        for (std::int32_t i = 0;; ++i) {
            store->setInt("key" + std::to_string(i), i);
            store->setInt("last", i);
            // Reported only once both writes have returned: these must be on disk.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
        }
    }
    ::close(fds[1]);
    std::int32_t reported = -1, got = 0;
    while (reported < 300 && ::read(fds[0], &got, sizeof got) == sizeof got) reported = got;
    ::kill(pid, SIGKILL);
    while (::read(fds[0], &got, sizeof got) == sizeof got) reported = got;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(reported, 300);

    auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
    EXPECT_GE(store->getInt("last", -1), reported);
    for (std::int32_t i = 0; i <= reported; ++i) {
        ASSERT_EQ(store->getInt("key" + std::to_string(i), -1), i) << "lost key" << i;
    }
}

// Each case leaves a file no store can use; the store must keep it aside, say so once, and work.
TEST(PreferencesStore, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const auto& f) { writeBytes(f, std::string(5000, '\x5a')); }},
        {"a text file", [](const auto& f) { writeBytes(f, "SC=1\nSTM=0\n"); }},
        {"truncated database",
         [](const auto& f) {
             {
                 auto store = PreferencesStore::openFile(f);
                 for (int i = 0; i < 400; ++i) store->setInt(std::string(80, 'k') + std::to_string(i), i);
             }
             std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
         }},
        {"another program's table",
         [](const auto& f) {
             sql(f, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('SC', x'01');");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "prefs.sqlite";
        c.damage(file);
        writeBytes(dir / "prefs.sqlite-wal", "stale log of the damaged file");
        const std::string before = readAll(file);
        ef::Log::clearRecent();

        auto store = PreferencesStore::openFile(file);

        EXPECT_EQ(countLines("is damaged"), 1);
        EXPECT_EQ(ef::Log::recent().size(), 1u);
        ASSERT_EQ(asideFiles(dir).size(), 1u);
        const auto aside = asideFiles(dir).front();
        EXPECT_EQ(readAll(aside), before);
        EXPECT_EQ(readAll(aside.string() + "-wal"), "stale log of the damaged file");
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->all().empty());
        store->setInt("SC", 1);
        store.reset();
        EXPECT_EQ(PreferencesStore::openFile(file)->getInt("SC"), 1);
        EXPECT_EQ(asideFiles(dir).size(), 1u);
    }
}

TEST(PreferencesStore, FileHeldByAnotherCopyIsLeftAlone) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    sql(file,
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES('SC', 0);");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    ef::Log::clearRecent();

    auto store = PreferencesStore::openFile(file);

    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(countLines("cannot be used"), 1);
    EXPECT_TRUE(asideFiles(dir).empty());
    store->setInt("SC", 1);  // works for this run, in memory
    EXPECT_EQ(store->getInt("SC"), 1);
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store.reset();
    // Once the other copy lets go, the change waiting in memory is written through.
    EXPECT_EQ(PreferencesStore::openFile(file)->getInt("SC", -1), 1);
}

TEST(PreferencesStore, WriteRefusedByFullDiskIsKeptAndSavedLater) {
    TempDir dir;
    int code = storage_test::onTinyDisk(dir.path, 256 * 1024, [&] {
        auto store = PreferencesStore::openFile(dir / "prefs.sqlite");
        store->setInt("SC", 1);
        // Fill the disk, then write until the store reports a refused write.
        {
            std::ofstream filler(dir / "filler", std::ios::binary);
            std::string block(4096, 'x');
            while (filler.write(block.data(), block.size())) {
            }
        }
        ef::Log::clearRecent();
        int refused = -1;
        for (int i = 0; i < 64 && refused < 0; ++i) {
            store->setInt("HH", 100 + i);
            if (countLines("failed") > 0) refused = i;
        }
        if (refused < 0) return 10;
        if (store->getInt("HH") != 100 + refused) return 11;
        std::filesystem::remove(dir / "filler");
        store->save();
        store.reset();
        auto reopened = PreferencesStore::openFile(dir / "prefs.sqlite");
        if (reopened->getInt("HH") != 100 + refused || reopened->getInt("SC") != 1) return 12;
        return 0;
    });
    if (code == storage_test::kSkipped) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(code, 0);
}

TEST(PreferencesStore, SharedStoreIsInMemoryUntilOpened) {
    TempDir dir;
    PreferencesStore::resetShared();
    ef::Prefs::setInt("SC", 1);
    EXPECT_EQ(ef::Prefs::getInt("SC"), 1);
    EXPECT_FALSE(PreferencesStore::shared().persistent());

    PreferencesStore& opened = PreferencesStore::open(dir.path / "data");
    EXPECT_EQ(&opened, &PreferencesStore::shared());
    EXPECT_TRUE(opened.persistent());
    EXPECT_FALSE(ef::Prefs::hasKey("SC"));
    ef::Prefs::setInt("STM", 1);
    ef::Prefs::save();

    PreferencesStore::resetShared();
    EXPECT_FALSE(ef::Prefs::hasKey("STM"));
    PreferencesStore::open(dir.path / "data");
    EXPECT_EQ(ef::Prefs::getInt("STM"), 1);
    EXPECT_TRUE(ef::FileAccess::exists(dir.path / "data" / PreferencesStore::kFileName));
    PreferencesStore::resetShared();
}
