#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/ImageData.hpp"

struct zip;

namespace ef {

// Our asset bundle: a zip of PNG sprites, each stored as "<name>.png" at the top level.
// Bundles come from downloads and the cache, so every failure is logged and answered with
// an empty result; sprites are decoded when asked for. Main thread only.
class AssetBundle {
  public:
    // Null (and a log line) when the bytes are not a readable zip, are over kMaxBundleBytes, hold
    // over kMaxEntries entries, or hold a sprite whose header says it is over kMaxSide.
    static std::unique_ptr<AssetBundle> fromMemory(std::vector<std::uint8_t> bytes);
    static std::unique_ptr<AssetBundle> fromFile(const std::filesystem::path& path);

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // Sprite names, sorted.
    std::vector<std::string> names() const;
    bool contains(std::string_view name) const;
    // Decoded sprite, or nullopt (and a log line) when it is missing or not a readable PNG.
    std::optional<ImageData> loadSprite(std::string_view name) const;

    // Limits on a bundle and on what one sprite may claim, so a hostile bundle cannot exhaust
    // memory; a sprite's size is read from its header before it is decoded.
    static constexpr std::size_t kMaxBundleBytes = 16u << 20;
    static constexpr std::uint64_t kMaxEntryBytes = kMaxBundleBytes;
    static constexpr int kMaxSide = 1024;
    static constexpr long long kMaxEntries = 1024;

  private:
    AssetBundle() = default;
    // The pixel size a sprite's PNG header states; false when it has no readable header.
    bool headerSize(std::uint64_t index, int& width, int& height) const;

    std::vector<std::uint8_t> bytes_;  // libzip reads from these in place
    zip* archive_ = nullptr;
    std::map<std::string, std::uint64_t, std::less<>> entries_;  // sprite name -> zip index
};

}  // namespace ef
