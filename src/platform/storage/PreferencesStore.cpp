#include "platform/storage/PreferencesStore.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/storage/FileAccess.hpp"

namespace ef {
namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelect = "SELECT key, value FROM prefs";

// A file another copy of the game holds, or a full disk, is not damage: it is left as it is.
bool isDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return false;
        default:
            return true;
    }
}

bool isCorruption(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path asidePath(const std::filesystem::path& file) {
    std::string base = file.string() + ".damaged-" + timestamp();
    std::filesystem::path candidate = base;
    for (int n = 2; FileAccess::exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

std::unique_ptr<PreferencesStore> PreferencesStore::openFile(const std::filesystem::path& file) {
    std::unique_ptr<PreferencesStore> store(new PreferencesStore());
    store->attachFile(file);
    return store;
}

std::unique_ptr<PreferencesStore> PreferencesStore::openMemory() {
    std::unique_ptr<PreferencesStore> store(new PreferencesStore());
    store->attachMemory();
    return store;
}

PreferencesStore& PreferencesStore::shared() {
    // The log must outlive the store: closing at exit may still write a line.
    static const bool logReady = (Log::enabled(), true);
    (void)logReady;
    static PreferencesStore store;
    static const bool started = (store.attachMemory(), true);
    (void)started;
    return store;
}

PreferencesStore& PreferencesStore::open(const std::filesystem::path& dataDir) {
    PreferencesStore& store = shared();
    store.close();
    store.values_.clear();
    store.pending_.clear();
    FileAccess::createDirectories(dataDir);
    store.attachFile(dataDir / kFileName);
    return store;
}

void PreferencesStore::resetShared() {
    PreferencesStore& store = shared();
    store.close();
    store.values_.clear();
    store.pending_.clear();
    store.file_.clear();
    store.attachMemory();
}

PreferencesStore::~PreferencesStore() { close(); }

void PreferencesStore::attachMemory() {
    onDisk_ = false;
    Attempt a = tryOpen(":memory:");
    if (a.outcome != Outcome::ok) {
        detach();
        Log::write("Preferences store could not start in memory (" + a.reason +
                   "); values are kept for this run only");
    }
}

void PreferencesStore::attachFile(const std::filesystem::path& file) {
    file_ = file;
    onDisk_ = true;
    Attempt a = tryOpen(file.c_str());
    if (a.outcome == Outcome::damaged) {
        // Closing must not fold a log into the damaged file or delete it: both are kept aside.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        detach();
        values_.clear();
        std::filesystem::path aside = asidePath(file);
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        if (!ec) {
            // The write-ahead log belongs to the damaged file; a new file must not replay it.
            std::error_code ignored;
            std::filesystem::rename(file.string() + "-wal", aside.string() + "-wal", ignored);
            std::filesystem::remove(file.string() + "-shm", ignored);
            Log::write("Preferences file " + file.string() + " is damaged (" + a.reason + "); moved it to " +
                       aside.string() + " and started with first-run values");
            a = tryOpen(file.c_str());
        } else {
            a.reason += "; could not move it aside: " + ec.message();
            a.outcome = Outcome::unavailable;
        }
    }
    if (a.outcome != Outcome::ok) {
        detach();
        values_.clear();
        Log::write("Preferences file " + file.string() + " cannot be used (" + a.reason +
                   "); preferences are kept in memory for this run");
        attachMemory();
        return;
    }
    // A file we may write that still opens read-only says so in its own header (a damaged
    // header byte): it would refuse every write of every run. Its values go into a new file.
    if (sqlite3_db_readonly(db_, "main") == 1 && ::access(file.c_str(), W_OK) == 0)
        replaceDamagedFile("its header marks it read-only");
}

PreferencesStore::Attempt PreferencesStore::tryOpen(const char* name) {
    int rc = sqlite3_open_v2(name, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, reason};
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 250);
    return prepare();
}

PreferencesStore::Attempt PreferencesStore::prepare() {
    auto failed = [this](int rc) {
        return Attempt{isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
    };

    // Damage in pages the first statements would not touch shows up here, not weeks later. The
    // full check, not the quick one: keys out of order read back as two rows of one key, and a
    // write then lands on the row that is not read. The file is a few pages; the cost is small.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return failed(rc);
    if (verdict != "ok") return {Outcome::damaged, "integrity check: " + verdict};

    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    // A table of the same name laid out otherwise fails to prepare: that file is not ours.
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &remove_, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    values_.clear();
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            Log::write("Preferences key " + keyText + " holds no 32-bit integer; it reads as absent");
            continue;
        }
        values_[std::move(keyText)] = static_cast<std::int32_t>(value);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        values_.clear();
        return failed(rc);
    }
    return {Outcome::ok, {}};
}

void PreferencesStore::detach() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = nullptr;
    remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::int32_t PreferencesStore::getInt(std::string_view key) const { return getInt(key, 0); }

std::int32_t PreferencesStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool PreferencesStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferencesStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    noteWrite(key, value);
}

void PreferencesStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    noteWrite(key, std::nullopt);
}

void PreferencesStore::noteWrite(std::string_view key, std::optional<std::int32_t> value) {
    if (!db_) {
        Log::write("Preferences store is closed; " + std::string(key) + " is kept for this run only");
        return;
    }
    // A later write supersedes a refused one; keep the refused list in step.
    if (writeRow(key, value)) {
        if (!pending_.empty()) {
            if (auto p = pending_.find(key); p != pending_.end()) pending_.erase(p);
        }
        return;
    }
    // Damage the open-time check could not see: a new file, or every later write is lost too.
    if (isCorruption(sqlite3_errcode(db_))) {
        replaceDamagedFile(sqlite3_errmsg(db_));
        return;
    }
    Log::write("Preferences write of " + std::string(key) + " failed (" + sqlite3_errmsg(db_) +
               "); kept for this run and tried again on save");
    if (auto p = pending_.find(key); p != pending_.end()) {
        p->second = value;
    } else {
        pending_.emplace(std::string(key), value);
    }
}

void PreferencesStore::replaceDamagedFile(const std::string& reason) {
    const auto kept = values_;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    detach();
    pending_.clear();
    const std::filesystem::path aside = asidePath(file_);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        Log::write("Preferences file " + file_.string() + " is damaged (" + reason +
                   ") and could not be moved aside (" + ec.message() +
                   "); preferences are kept in memory for this run");
        attachMemory();
    } else {
        std::error_code ignored;
        std::filesystem::rename(file_.string() + "-wal", aside.string() + "-wal", ignored);
        std::filesystem::remove(file_.string() + "-shm", ignored);
        Log::write("Preferences file " + file_.string() + " is damaged (" + reason + "); moved it to " +
                   aside.string() + " and kept this run's values in a new file");
        attachFile(file_);
    }
    values_ = kept;
    if (!db_) return;
    for (const auto& [k, v] : kept) {
        if (!writeRow(k, v)) pending_[k] = v;
    }
}

bool PreferencesStore::writeRow(std::string_view key, std::optional<std::int32_t> value) {
    sqlite3_stmt* stmt = value ? upsert_ : remove_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) sqlite3_bind_int(stmt, 2, *value);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

void PreferencesStore::retryPending() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!writeRow(it->first, it->second)) {
            Log::write("Preferences write of " + it->first + " failed again (" + sqlite3_errmsg(db_) + ")");
            return;
        }
        it = pending_.erase(it);
    }
}

void PreferencesStore::save() {
    if (!db_) return;
    retryPending();
    if (!onDisk_) return;
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        Log::write(std::string("Preferences save failed: ") + sqlite3_errmsg(db_));
    }
}

std::vector<std::pair<std::string, std::int32_t>> PreferencesStore::all() const {
    return {values_.begin(), values_.end()};
}

void PreferencesStore::close() {
    if (!db_) return;
    save();
    if (!pending_.empty()) {
        Log::write("Preferences store closed with " + std::to_string(pending_.size()) + " unsaved value(s)");
    }
    detach();
}

}  // namespace ef
