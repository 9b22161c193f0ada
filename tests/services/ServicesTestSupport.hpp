#pragma once
// Helpers for the services tests: a scratch data folder, zip makers for icon bundles (PNGs from
// the shared test images), counting log lines.
#include <stdlib.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/storage/FileAccess.hpp"
#include "support/TempDir.hpp"
#include "support/TestImages.hpp"

namespace services_test {

using Bytes = std::vector<std::uint8_t>;

using ::TempDir;

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

using test_support::png;

// A zip of `entries`, our icon bundle format when the entries are "<key>.png".
inline Bytes zipOf(const std::vector<std::pair<std::string, Bytes>>& entries) {
    TempDir dir;
    const auto file = dir / "bundle.zip";
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return ef::FileAccess::readBytes(file).value_or(Bytes{});
}

inline int countLines(std::string_view needle) {
    auto lines = ef::Log::recent();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(needle) != std::string::npos;
    }));
}

}  // namespace services_test
