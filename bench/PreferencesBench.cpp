// Preferences store: read and write costs, against a bare SQLite upsert on the same disk in
// the same run. PrefsWriteVsBareUpsert reports the ratio directly (target: at most 2.5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"

namespace {

// Owns a unique temporary directory for one benchmark run. Declare it before whatever opens a file
// inside it: locals are destroyed in reverse order, so the database is let go before the directory
// is removed.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ef-prefs-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; path copies the
        // result before pattern goes out of scope.
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        // With ec passed in, a failed removal is reported there instead of being thrown out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The cheapest honest baseline: one prepared upsert, committed on its own, same pragmas.
struct BareUpsert {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    explicit BareUpsert(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
            "WITHOUT ROWID",
            nullptr, nullptr, nullptr);
        // The table has to exist by now, since preparing compiles the statement against the
        // schema.
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &stmt, nullptr);
    }
    ~BareUpsert() {
        // SQLite refuses to close a connection that still has a live statement, so the statement
        // goes first.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    void write(const std::string& key, int value) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so key must
        // stay alive through the step.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, value);
        // With no open transaction, this one step runs the upsert and commits it; the reset then
        // lets the next call bind again.
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
};

const std::string kKey = "HH";

void PrefsRead(benchmark::State& state) {
    ScratchDir dir;
    auto store = ef::PreferencesStore::openFile(dir.path / "prefs.sqlite");
    for (const char* key : {"SC", "STM", "ATM", "HH", "OldHzap", "ReviveGame", "RewardedLife"})
        store->setInt(key, 1);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(kKey));
}
BENCHMARK(PrefsRead);

void PrefsReadThroughFacade(benchmark::State& state) {
    ef::PreferencesStore::resetShared();
    ef::Prefs::setInt("SC", 1);
    for (auto _ : state) benchmark::DoNotOptimize(ef::Prefs::getInt("SC"));
    ef::PreferencesStore::resetShared();
}
BENCHMARK(PrefsReadThroughFacade);

void PrefsWrite(benchmark::State& state) {
    ScratchDir dir;
    auto store = ef::PreferencesStore::openFile(dir.path / "prefs.sqlite");
    int value = 0;
    for (auto _ : state) store->setInt(kKey, ++value);
}
BENCHMARK(PrefsWrite);

void BareSqliteUpsert(benchmark::State& state) {
    ScratchDir dir;
    BareUpsert bare(dir.path / "bare.sqlite");
    int value = 0;
    for (auto _ : state) bare.write(kKey, ++value);
}
BENCHMARK(BareSqliteUpsert);

// Interleaves the two in blocks so both see the same machine load.
void PrefsWriteVsBareUpsert(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 200;
    ScratchDir dir;
    auto store = ef::PreferencesStore::openFile(dir.path / "prefs.sqlite");
    BareUpsert bare(dir.path / "bare.sqlite");
    Clock::duration storeTime{}, bareTime{};
    int value = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // One counter serves both sides: the first iteration writes 1 to 200 to the store and 201
        // to 400 to the bare table, and the next starts at 401, so no write repeats the value
        // already held.
        for (int i = 0; i < kBlock; ++i) store->setInt(kKey, ++value);
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) bare.write(kKey, ++value);
        auto t2 = Clock::now();
        storeTime += t1 - t0;
        bareTime += t2 - t1;
    }
    // Divides the totals of all iterations rather than averaging a ratio per iteration, so one odd
    // block moves it less; 3 ms against 1.5 ms gives 2.
    state.counters["ratio"] = static_cast<double>(storeTime.count()) / static_cast<double>(bareTime.count());
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(PrefsWriteVsBareUpsert)->Unit(benchmark::kMillisecond);

}  // namespace
