/*
 * Reads whole files into memory and replaces files in one step, with small helpers for folders and
 * deletion. readBytes and readText share one loop that enforces the size limit as it reads. Both
 * writeFileAtomic forms end in the byte version, which fills a temporary file beside the target
 * and renames it. removeStaleTemporaries finds leftovers by the same name pattern, so the two must
 * change together.
 */
#include "platform/storage/FileAccess.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/Log.hpp"

namespace ef {
namespace {

// Takes the error as a value, because building the line may itself change errno.
void logFailure(std::string_view what, const std::filesystem::path& path, int err) {
    std::string line(what);
    line += ' ';
    line += path.string();
    line += ": ";
    line += std::strerror(err);
    Log::write(line);
}

template <typename Buffer>
std::optional<Buffer> readAll(const std::filesystem::path& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) logFailure("Cannot read", path, errno);
        return std::nullopt;
    }
    Buffer out;
    struct stat st {};
    // The size from fstat only reserves space; the loop below finds the real end, as a file can
    // grow meanwhile and a pipe states no size.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        (maxBytes == 0 || static_cast<std::size_t>(st.st_size) <= maxBytes)) {
        out.reserve(static_cast<std::size_t>(st.st_size));
    }
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            logFailure("Cannot read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Tested before the insert, so out never passes the limit: with a limit of 100 and 90
        // bytes held, a chunk of 10 is kept and one of 11 refuses the file.
        if (maxBytes > 0 && out.size() + static_cast<std::size_t>(n) > maxBytes) {
            Log::write("Cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) +
                       " bytes");
            ::close(fd);
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return out;
}

// write may take less than it is given: if it takes 6 of 10 bytes, data moves on by 6 and 4
// remain. On false, errno holds the cause for the caller.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of 0 bytes sets no errno, and the caller reports errno, so one is supplied.
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FileAccess::readBytes(const std::filesystem::path& path,
                                                               std::size_t maxBytes) {
    return readAll<std::vector<std::uint8_t>>(path, maxBytes);
}

std::optional<std::string> FileAccess::readText(const std::filesystem::path& path, std::size_t maxBytes) {
    return readAll<std::string>(path, maxBytes);
}

bool FileAccess::writeFileAtomic(const std::filesystem::path& path, std::string_view text) {
    return writeFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool FileAccess::writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // The same folder means the same filesystem, which rename needs. For "/d/prefs" this is
    // "/d/.prefs.tmp-XXXXXX"; mkostemp puts the real name into temp in place.
    std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        logFailure("Cannot write", path, errno);
        return false;
    }
    // errno is passed in as err, before close and unlink can overwrite it.
    auto fail = [&](int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        logFailure("Cannot write", path, err);
        return false;
    };
    if (!writeAll(fd, bytes.data(), bytes.size())) return fail(errno);
    // Synced before the rename, or after a power cut the new name could stand for contents that
    // never reached the disk.
    if (::fsync(fd) != 0) return fail(errno);
    int closed = ::close(fd);
    // Cleared before the result is looked at, so that fail does not close the same descriptor
    // twice.
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    // The rename itself must reach the disk too, or a power cut could bring the old file back.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileAccess::exists(const std::filesystem::path& path) {
    // With an error_code nothing is thrown for a filesystem error; a path that cannot be examined
    // reads as absent.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool FileAccess::isDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool FileAccess::createDirectories(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        Log::write("Cannot create folder " + path.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileAccess::remove(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        Log::write("Cannot delete " + path.string() + ": " + ec.message());
        return false;
    }
    return true;
}

int FileAccess::removeStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    std::error_code ec;
    std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec);
    if (ec) return 0;
    int removed = 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 matches only at the start of the name. The temporary file of a
        // write still under way matches too, so no writeFileAtomic of this path may be running.
        if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(ec)) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    if (removed > 0)
        Log::write("Removed " + std::to_string(removed) + " unfinished copy of " + path.filename().string());
    return removed;
}

}  // namespace ef
