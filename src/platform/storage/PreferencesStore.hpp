#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ef {

// The game's persistent map from string keys to 32-bit integers, one SQLite row per key.
// Every write is committed on its own (WAL, synchronous=NORMAL), so a killed process loses
// nothing it had written. Reads come from memory. Main thread only.
//
// The store never reports errors to the game. Only damage (not a database, corrupt, a layout that
// would not keep what is written) moves a file aside; the game then starts from first-run values.
// A file that cannot be written for now (full disk, I/O error, read-only, held by another copy)
// stays where it is: its values are read, changes are kept in memory, logged, and written through
// once a later try (on save(), or a write some seconds on) finds the file usable again.
class PreferencesStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // A store kept in `file` (never null: an unusable file gives a store kept in memory).
    static std::unique_ptr<PreferencesStore> openFile(const std::filesystem::path& file);
    // A store that lives only as long as the object.
    static std::unique_ptr<PreferencesStore> openMemory();

    // The game's single store. In memory until open() is called, so game code runs in unit tests
    // without a file. The object stays the same for the whole run; only what backs it changes.
    static PreferencesStore& shared();
    // Backs the shared store with dataDir/prefs.sqlite (folder created if missing). Values the
    // shared store held before are dropped.
    static PreferencesStore& open(const std::filesystem::path& dataDir);
    // Puts the shared store back to an empty in-memory one (between tests).
    static void resetShared();

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // 0 (or `defaultValue`) when the key has never been written.
    std::int32_t getInt(std::string_view key) const;
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    void setInt(std::string_view key, std::int32_t value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    // Retries writes the disk refused and checkpoints the log into the main file, so what was
    // written survives a power cut as well as a crash.
    void save();
    // Every key and value, ordered by key.
    std::vector<std::pair<std::string, std::int32_t>> all() const;
    // Saves and lets go of the file; later writes stay in memory for the run.
    void close();

    // Whether a file backs the store (false for memory stores, after close(), or while the file
    // cannot be written).
    bool persistent() const { return db_ != nullptr && onDisk_; }
    // Changes waiting for the file to become writable again.
    std::size_t unsavedCount() const { return pending_.size(); }
    // The file asked for (empty for memory stores), even when it could not be used.
    const std::filesystem::path& file() const { return file_; }

  private:
    enum class Outcome { ok, damaged, unavailable };
    static constexpr std::chrono::seconds kRetryInterval{5};
    struct Attempt {
        Outcome outcome;
        std::string reason;
    };

    PreferencesStore() = default;
    void attachFile(const std::filesystem::path& file);
    void attachMemory();
    Attempt tryOpen(const char* name);
    Attempt prepare();
    Attempt checkIntegrity();
    Attempt loadValues();
    Attempt probeLayout();
    // The file cannot be written for now: read what it holds and keep changes in memory.
    void hold(const std::string& reason);
    // Opens the file read-only (or, when even that needs a side file, as it lies) for its values.
    void readHeldValues();
    // Moves the file and its log aside; where it went, or nullopt with `failure` saying why.
    std::optional<std::filesystem::path> moveAside(std::string& failure);
    void retryHeld();
    void maybeRetry();
    void detach();
    bool writeRow(std::string_view key, std::optional<std::int32_t> value);
    void noteWrite(std::string_view key, std::optional<std::int32_t> value);
    void retryPending();
    // A write found damage: set the file aside and carry this run's values into a new one.
    void replaceDamagedFile(const std::string& reason);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    std::filesystem::path file_;
    bool onDisk_ = false;
    bool held_ = false;        // a file is there but cannot be written for now
    bool retryNoted_ = false;  // a failed retry of this hold has been logged
    std::chrono::steady_clock::time_point nextRetry_{};
    std::map<std::string, std::int32_t, std::less<>> values_;
    // Writes the disk refused: a value to store, or nullopt for a delete.
    std::map<std::string, std::optional<std::int32_t>, std::less<>> pending_;
};

}  // namespace ef
