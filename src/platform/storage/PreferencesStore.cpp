#include "platform/storage/PreferencesStore.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// Damage is what moving the file aside mends: it is not a database, it is corrupt, or its layout
// is not ours. Everything else (full disk, I/O error, a side file that cannot be made, read-only,
// another copy holding it) is a condition of the moment: the file is left where it is.
bool isDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // our statements fail on a layout that is not ours
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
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

// A URI naming `file` for SQLite: "?", "#" and "%" in the path are escaped.
std::string fileUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

bool writable(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return ::access(file.c_str(), W_OK) == 0;
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    return ::access(dir.c_str(), W_OK) == 0;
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
    held_ = false;
    Attempt a = tryOpen(file.c_str());
    if (a.outcome == Outcome::damaged) {
        values_.clear();
        std::string failure;
        if (auto aside = moveAside(failure)) {
            Log::write("Preferences file " + file.string() + " is damaged (" + a.reason + "); moved it to " +
                       aside->string() + " and started with first-run values");
            a = tryOpen(file.c_str());
        } else {
            // Where it cannot be moved (a read-only folder) it is waited on like any condition.
            a = {Outcome::unavailable, a.reason + "; could not move it aside: " + failure};
        }
    }
    if (a.outcome == Outcome::unavailable) {
        hold(a.reason);
        return;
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

std::optional<std::filesystem::path> PreferencesStore::moveAside(std::string& failure) {
    // Closing must not fold a log into the damaged file or delete it: both are kept aside.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    detach();
    const std::filesystem::path aside = asidePath(file_);
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        failure = ec.message();
        return std::nullopt;
    }
    // The write-ahead log belongs to the damaged file; a new file must not replay it.
    std::error_code ignored;
    std::filesystem::rename(file_.string() + "-wal", aside.string() + "-wal", ignored);
    std::filesystem::remove(file_.string() + "-shm", ignored);
    return aside;
}

void PreferencesStore::hold(const std::string& reason) {
    detach();
    pending_.clear();
    readHeldValues();
    held_ = true;
    retryNoted_ = false;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
    if (!writable(file_)) {
        Log::write("Preferences file " + file_.string() + " is read-only (" + reason +
                   "); playing with its values, changes will not be kept");
    } else {
        Log::write("Preferences file " + file_.string() + " cannot be used for now (" + reason +
                   "); values are kept in memory and written through once it can be");
    }
}

void PreferencesStore::readHeldValues() {
    values_.clear();
    // Read-only first (a log still in its side file is read too); when even that needs a side
    // file that cannot be made, the main file as it lies.
    const std::string uri = fileUri(file_);
    for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
        int rc = sqlite3_open_v2(name.c_str(), &db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, 250);
            Attempt a = checkIntegrity();
            if (a.outcome == Outcome::ok) a = loadValues();
            if (a.outcome == Outcome::ok) {
                detach();
                return;
            }
        }
        detach();
        values_.clear();
    }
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
    auto prepareStatements = [this]() {
        // A table of the same name laid out otherwise fails to prepare: that file is not ours.
        int rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(db_, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &remove_, nullptr);
        return rc;
    };
    if (Attempt a = checkIntegrity(); a.outcome != Outcome::ok) return a;

    // A table already there is tried before anything is written, so a layout that is not ours
    // goes aside exactly as it was found.
    sqlite3_stmt* find = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                                -1, &find, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_step(find);
    sqlite3_finalize(find);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
    if (rc == SQLITE_ROW) {
        if ((rc = prepareStatements()) != SQLITE_OK) return failed(rc);
        if (Attempt a = probeLayout(); a.outcome != Outcome::ok) return a;
    }

    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    if (upsert_ == nullptr && (rc = prepareStatements()) != SQLITE_OK) return failed(rc);
    return loadValues();
}

PreferencesStore::Attempt PreferencesStore::checkIntegrity() {
    // Damage in pages the first statements would not touch shows up here, not weeks later. The
    // full check, not the quick one: keys out of order read back as two rows of one key, and a
    // write then lands on the row that is not read. The file is a few pages; the cost is small.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW)
        return {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
    if (verdict != "ok") return {Outcome::damaged, "integrity check: " + verdict};
    return {Outcome::ok, {}};
}

PreferencesStore::Attempt PreferencesStore::loadValues() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
    if (rc != SQLITE_OK) return {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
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
        return {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
    }
    return {Outcome::ok, {}};
}

PreferencesStore::Attempt PreferencesStore::probeLayout() {
    // A table that takes writes but gives back something else (a text or real column, a trigger)
    // would lose every value silently. A write that is rolled back shows it before any is kept.
    constexpr std::string_view kProbeKey = "\x01probe";
    constexpr std::int32_t kProbeValue = -2023456789;
    int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
    Attempt verdict{Outcome::ok, {}};
    if (!writeRow(kProbeKey, kProbeValue)) {
        const int code = sqlite3_extended_errcode(db_);
        verdict = {isDamage(code) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
    } else {
        sqlite3_stmt* read = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &read, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(read, 1, kProbeKey.data(), static_cast<int>(kProbeKey.size()), SQLITE_STATIC);
            rc = sqlite3_step(read);
            const bool same = rc == SQLITE_ROW && sqlite3_column_type(read, 0) == SQLITE_INTEGER &&
                              sqlite3_column_int64(read, 0) == kProbeValue &&
                              sqlite3_step(read) == SQLITE_DONE;
            if (!same) verdict = {Outcome::damaged, "its table does not give back what is written"};
        } else {
            verdict = {isDamage(rc) ? Outcome::damaged : Outcome::unavailable, sqlite3_errmsg(db_)};
        }
        sqlite3_finalize(read);
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return verdict;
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
    if (held_) {
        pending_[std::string(key)] = value;
        maybeRetry();
        return;
    }
    if (!db_) {
        Log::write("Preferences store is closed; " + std::string(key) + " is kept for this run only");
        return;
    }
    // A later write supersedes a refused one; keep the refused list in step.
    if (writeRow(key, value)) {
        if (!pending_.empty()) {
            if (auto p = pending_.find(key); p != pending_.end()) pending_.erase(p);
            maybeRetry();
        }
        return;
    }
    // Damage the open-time check could not see: a new file, or every later write is lost too.
    if (isCorruption(sqlite3_errcode(db_))) {
        replaceDamagedFile(sqlite3_errmsg(db_));
        return;
    }
    if (pending_.empty()) nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
    Log::write("Preferences write of " + std::string(key) + " failed (" + sqlite3_errmsg(db_) +
               "); kept for this run and tried again later");
    if (auto p = pending_.find(key); p != pending_.end()) {
        p->second = value;
    } else {
        pending_.emplace(std::string(key), value);
    }
}

void PreferencesStore::maybeRetry() {
    if (std::chrono::steady_clock::now() < nextRetry_) return;
    nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
    if (held_) {
        retryHeld();
    } else {
        retryPending();
    }
}

void PreferencesStore::retryHeld() {
    const auto kept = values_;
    Attempt a = tryOpen(file_.c_str());
    if (a.outcome == Outcome::damaged) {
        values_ = kept;
        held_ = false;
        replaceDamagedFile(a.reason);
        return;
    }
    if (a.outcome != Outcome::ok) {
        detach();
        values_ = kept;
        if (!retryNoted_ && writable(file_)) {
            Log::write("Preferences file " + file_.string() + " still cannot be written (" + a.reason +
                       "); " + std::to_string(pending_.size()) + " change(s) wait for it");
        }
        retryNoted_ = true;
        return;
    }
    // The file's values as they are now, with this run's changes over them.
    held_ = false;
    for (const auto& [k, v] : pending_) {
        if (v) {
            values_[k] = *v;
        } else {
            values_.erase(k);
        }
    }
    retryNoted_ = false;
    const std::size_t waiting = pending_.size();
    retryPending();
    Log::write("Preferences file " + file_.string() + " can be written again; " +
               std::to_string(waiting - pending_.size()) + " change(s) written through");
}

void PreferencesStore::replaceDamagedFile(const std::string& reason) {
    const auto kept = values_;
    pending_.clear();
    std::string failure;
    if (auto aside = moveAside(failure)) {
        Log::write("Preferences file " + file_.string() + " is damaged (" + reason + "); moved it to " +
                   aside->string() + " and kept this run's values in a new file");
        attachFile(file_);
    } else {
        Log::write("Preferences file " + file_.string() + " is damaged (" + reason +
                   ") and could not be moved aside (" + failure +
                   "); preferences are kept in memory for this run");
        attachMemory();
    }
    values_ = kept;
    if (held_) {
        for (const auto& [k, v] : kept) pending_[k] = v;
        return;
    }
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
            if (!retryNoted_)
                Log::write("Preferences write of " + it->first + " failed again (" + sqlite3_errmsg(db_) +
                           "); tried again later");
            retryNoted_ = true;
            return;
        }
        it = pending_.erase(it);
    }
}

void PreferencesStore::save() {
    if (held_) {
        retryHeld();
        if (held_) return;
    }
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
    if (held_) {
        save();
        if (held_ && !pending_.empty())
            Log::write("Preferences store closed with " + std::to_string(pending_.size()) +
                       " unsaved value(s)");
        held_ = false;
        pending_.clear();
        detach();
        return;
    }
    if (!db_) return;
    save();
    if (!pending_.empty()) {
        Log::write("Preferences store closed with " + std::to_string(pending_.size()) + " unsaved value(s)");
    }
    detach();
}

}  // namespace ef
