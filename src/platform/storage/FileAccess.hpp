#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ef {

// Whole-file access for the game's caches and the stand-ins' state. Failures are logged and
// reported as an empty optional or false; a missing file is not logged (callers ask for it).
class FileAccess {
  public:
    // A file over `maxBytes` (0: no limit) is not read: nullopt, logged.
    static std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path,
                                                              std::size_t maxBytes = 0);
    static std::optional<std::string> readText(const std::filesystem::path& path, std::size_t maxBytes = 0);

    // Writes to a temporary file in the same folder, syncs it and renames it over `path`, so a
    // crash or a full disk leaves either the old file or the new one, never a torn one.
    static bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static bool writeFileAtomic(const std::filesystem::path& path, std::string_view text);

    static bool exists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    // True when the folder exists afterwards.
    static bool createDirectories(const std::filesystem::path& path);
    // True when nothing is at `path` afterwards (an absent file counts as removed).
    static bool remove(const std::filesystem::path& path);
    // Removes what an interrupted writeFileAtomic of `path` left beside it (a killed process
    // cannot clean up after itself). Returns how many files went.
    static int removeStaleTemporaries(const std::filesystem::path& path);
};

}  // namespace ef
