/*
 * Opens a zip held in memory, indexes the PNG sprites at its top level and decodes one when asked.
 * fromFile reads the bytes and hands them to fromMemory, which opens the archive over them, fills
 * the name-to-index map and checks the sizes in the headers before giving the bundle out.
 * loadSprite later looks a name up in that map, unpacks the entry through the same archive handle
 * and decodes it to RGBA. The handle reads from the bundle's own byte vector, so those bytes must
 * stay unchanged until the destructor has discarded the archive.
 */
#include "platform/storage/AssetBundle.hpp"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.hpp"
#include "platform/outside/ZipLibrary.hpp"
#include "platform/storage/FileAccess.hpp"

namespace ef {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr std::string_view kSuffix = ".png";

// "key.png" at the top level -> "key"; anything else is not a sprite of ours.
std::optional<std::string> spriteName(std::string_view entry) {
    // The <= also drops an entry named just ".png", whose sprite name would be empty.
    if (entry.size() <= kSuffix.size() || entry.find('/') != std::string_view::npos) return std::nullopt;
    std::string_view tail = entry.substr(entry.size() - kSuffix.size());
    // Setting bit 0x20 lowers an ASCII letter: 'P' (0x50) becomes 'p' (0x70), while '.' (0x2e)
    // already has the bit. So "Hero.PNG" gives "Hero", with the case of the name itself kept.
    if (!std::equal(tail.begin(), tail.end(), kSuffix.begin(),
                    [](char a, char b) { return (a | 0x20) == b; })) {
        return std::nullopt;
    }
    return std::string(entry.substr(0, entry.size() - kSuffix.size()));
}

}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::fromFile(const std::filesystem::path& path) {
    // readBytes does not log a missing file, so the line written below is the one that records it.
    std::optional<std::vector<std::uint8_t>> bytes = FileAccess::readBytes(path, kMaxBundleBytes);
    if (!bytes) {
        Log::write("Asset bundle " + path.string() + " cannot be read");
        return nullptr;
    }
    return fromMemory(std::move(*bytes));
}

std::unique_ptr<AssetBundle> AssetBundle::fromMemory(std::vector<std::uint8_t> bytes) {
    // libzip takes no bytes for an empty archive; an empty download is no bundle.
    if (bytes.empty()) {
        Log::write("Asset bundle is not a readable zip: no bytes");
        return nullptr;
    }
    if (bytes.size() > kMaxBundleBytes) {
        Log::write("Asset bundle refused: " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                   std::to_string(kMaxBundleBytes));
        return nullptr;
    }
    std::string failure;
    const ZipLibrary* lib = ZipLibrary::get(&failure);
    if (lib == nullptr) {
        Log::write("Asset bundle cannot be opened: " + failure);
        return nullptr;
    }
    const ZipLibrary& z = *lib;
    std::unique_ptr<AssetBundle> bundle(new AssetBundle());
    // The bytes move into the bundle before libzip sees them, because the source keeps pointing
    // into this vector. The 0 passed below leaves their ownership here.
    bundle->bytes_ = std::move(bytes);

    zip_error_t error;
    z.error_init(&error);
    zip_source_t* source = z.source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, &error);
    zip_t* archive = source ? z.open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        Log::write(std::string("Asset bundle is not a readable zip: ") + z.error_strerror(&error));
        // An archive takes its source over only when the open succeeds, so after a failure the
        // source is still ours to free. The message above is built first, as its text belongs to
        // the error that error_fini clears.
        if (source) z.source_free(source);
        z.error_fini(&error);
        return nullptr;
    }
    z.error_fini(&error);
    // Stored at once, so that each early return below releases the archive through the bundle's
    // destructor.
    bundle->archive_ = archive;

    zip_int64_t count = z.get_num_entries(archive, 0);
    // This counts entries of every kind, not just sprites, and so also bounds the loop below.
    if (count > kMaxEntries) {
        Log::write("Asset bundle refused: " + std::to_string(count) + " entries, over the limit of " +
                   std::to_string(kMaxEntries));
        return nullptr;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = z.get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        if (std::optional<std::string> sprite = spriteName(name)) {
            // emplace keeps the first index when two entries give one name: with "a.png" at 0 and
            // "a.PNG" at 3, "a" stays at 0.
            bundle->entries_.emplace(std::move(*sprite), static_cast<std::uint64_t>(i));
        }
    }
    // A sprite too large to decode makes the whole bundle one we do not keep: its header says so
    // before a pixel is decoded.
    for (const auto& [name, index] : bundle->entries_) {
        int width = 0, height = 0;
        if (!bundle->headerSize(index, width, height)) continue;  // unreadable: refused when loaded
        // Each side is limited by itself: 1024x1024 passes, 1025x1 refuses the bundle.
        if (width > kMaxSide || height > kMaxSide) {
            Log::write("Asset bundle refused: sprite " + name + " is " + std::to_string(width) + "x" +
                       std::to_string(height) + ", over " + std::to_string(kMaxSide) + "x" +
                       std::to_string(kMaxSide));
            return nullptr;
        }
    }
    return bundle;
}

// False does not refuse the bundle: fromMemory skips such a sprite, and loadSprite makes its own
// size check before decoding. The 33 bytes are 8 of signature, 4 of length, 4 of chunk type, 13 of
// IHDR data and 4 of CRC.
bool AssetBundle::headerSize(std::uint64_t index, int& width, int& height) const {
    // Signature, chunk header and IHDR: the first 33 bytes of a PNG hold its size.
    std::uint8_t head[33];
    const ZipLibrary& z = *ZipLibrary::get();  // an open archive means the library is there
    zip_file_t* file = z.fopen_index(archive_, index, 0);
    if (!file) return false;
    const zip_int64_t n = z.fread(file, head, sizeof head);
    z.fclose(file);
    if (n != static_cast<zip_int64_t>(sizeof head) ||
        std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0)
        return false;
    int channels = 0;
    return stbi_info_from_memory(head, sizeof head, &width, &height, &channels) != 0;
}

AssetBundle::~AssetBundle() {
    // The destructor body runs before the members are destroyed, so bytes_ is still there while
    // libzip lets go of it.
    if (archive_) ZipLibrary::get()->discard(archive_);
}

std::vector<std::string> AssetBundle::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, index] : entries_) out.push_back(name);
    return out;
}

bool AssetBundle::contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }

std::optional<ImageData> AssetBundle::loadSprite(std::string_view name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        Log::write("Asset bundle has no sprite " + std::string(name));
        return std::nullopt;
    }
    auto broken = [&](std::string_view why) {
        Log::write("Asset bundle sprite " + std::string(name) +
                   " is not a readable PNG: " + std::string(why));
        return std::nullopt;
    };

    const ZipLibrary& z = *ZipLibrary::get();
    zip_stat_t st;
    z.stat_init(&st);
    // st.size means something only when libzip has set ZIP_STAT_SIZE in st.valid.
    if (z.stat_index(archive_, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        return broken(z.strerror(archive_));
    }
    // This is the unpacked size, which a small archive can state as very large, so it is checked
    // before the buffer is allocated.
    if (st.size > kMaxEntryBytes) return broken("too large");

    std::vector<std::uint8_t> png(static_cast<std::size_t>(st.size));
    zip_file_t* file = z.fopen_index(archive_, it->second, 0);
    if (!file) return broken(z.strerror(archive_));
    std::size_t got = 0;
    for (;;) {
        // Reading one byte past the stated size lets libzip check the CRC and catch a short entry.
        std::uint8_t spare = 0;
        // For a stated size of 5, the reads fill png until got is 5, then ask for 1 byte into
        // spare. A result of 0 ends the loop; a result of 1 makes got 6 and refuses the entry.
        std::uint8_t* into = got < png.size() ? png.data() + got : &spare;
        std::size_t room = got < png.size() ? png.size() - got : 1;
        zip_int64_t n = z.fread(file, into, room);
        if (n < 0) {
            // Copied into a string before fclose, since the message belongs to the open file.
            std::string why = z.file_strerror(file);
            z.fclose(file);
            return broken(why);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > png.size()) {
            z.fclose(file);
            return broken("entry longer than its stated size");
        }
    }
    z.fclose(file);
    if (got != png.size()) return broken("entry shorter than its stated size");

    // stb_image also decodes other formats, so this test is what holds sprites to PNG. The size
    // comes first to keep memcmp inside a short entry.
    if (png.size() < sizeof kPngSignature ||
        std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0) {
        return broken("no PNG signature");
    }
    int width = 0, height = 0, channels = 0;
    // The cast loses nothing: kMaxEntryBytes is 16777216, well within an int.
    int length = static_cast<int>(png.size());
    if (!stbi_info_from_memory(png.data(), length, &width, &height, &channels)) {
        return broken(stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    }
    // Checked before decoding, this keeps the pixel buffer to at most 1024 * 1024 * 4 = 4194304
    // bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return broken("image of " + std::to_string(width) + "x" + std::to_string(height) + ", over " +
                      std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide));
    // The final 4 asks for RGBA whatever the file holds. channels still reports the file's own
    // count, so the copy below multiplies by 4 and not by channels.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), length, &width, &height, &channels, 4);
    if (!pixels) return broken(stbi_failure_reason() ? stbi_failure_reason() : "unknown");

    ImageData image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace ef
