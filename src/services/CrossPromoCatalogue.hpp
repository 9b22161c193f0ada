#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cross-promotion catalogue as downloaded: a version and the promoted games in display
// order. The file comes from a server, so nothing in it is trusted: a document that cannot be
// used at all is refused whole; a game entry that cannot be shown safely is left out, logged.
class CrossPromoCatalogue {
  public:
    struct Entry {
        std::string package;  // checked store package identifier
        std::string iconKey;  // third word of the identifier: the icon's name in the bundle
        std::string title;
    };

    // A catalogue is a short list: a larger or more deeply nested document is refused unparsed.
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr int kMaxDepth = 16;

    int version = 0;
    int packageCount = 0;  // entries of "PackagesURL", usable or not
    std::vector<Entry> entries;

    // Null, with `error` saying why, when the text is over the limits, is not JSON, lacks a key,
    // or its "Version" is not a 32-bit integer (a number or a string of decimal digits).
    static std::optional<CrossPromoCatalogue> parse(std::string_view text, std::string& error);

    // Letters, digits, "_" and "." only, at least three non-empty dot-separated words: safe to
    // put into a store link.
    static bool isSafePackageName(std::string_view package);
};
