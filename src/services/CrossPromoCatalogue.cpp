/*
 * Turns catalogue text into a version and a list of games to show. Size and nesting are checked on
 * the raw text, then the JSON parser runs, then the required keys are looked up; a failure in any
 * of these fills `error` and refuses the whole document. From there on a bad entry costs only
 * itself: it is logged and skipped. Identifiers and titles sit in two parallel arrays and are
 * paired by index.
 */
#include "services/CrossPromoCatalogue.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"

namespace {

using nlohmann::json;

// Null for whatever does not fit an int. A fraction or exponent makes a JSON number a float, so
// 3.0 is refused although 3 and "3" are taken.
std::optional<int> versionOf(const json& v) {
    if (v.is_number_integer()) {
        // The parser stores non-negative integers as unsigned; reading one above the int64 range
        // as signed would wrap, so it is compared unsigned first.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (!v.is_string()) return std::nullopt;
    std::string_view s = v.get_ref<const std::string&>();
    // from_chars accepts a leading minus but no plus, so one plus is dropped here: "+12" gives 12,
    // "++12" is refused.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    int out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so "12a" converts but ends early; an
    // overflow comes back in `ec`.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

// Deepest nesting of arrays and objects, counted outside strings without parsing.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The pointer looks into `list` and lives only as long as the document does. An index past the end
// gives null, which covers arrays of unequal length.
const std::string* nameOf(const json& list, std::size_t i) {
    if (i >= list.size() || !list[i].is_object()) return nullptr;
    auto it = list[i].find("name");
    if (it == list[i].end() || !it->is_string()) return nullptr;
    return &it->get_ref<const std::string&>();
}

}  // namespace

bool CrossPromoCatalogue::isSafePackageName(std::string_view package) {
    int words = 0;
    std::size_t wordLength = 0;
    for (char c : package) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (c == '.') {
            if (wordLength == 0) return false;
            ++words;
            wordLength = 0;
        } else if (letterOrDigit || c == '_') {
            ++wordLength;
        } else {
            return false;
        }
    }
    // Refuses an empty text and a trailing dot. Words are counted at their closing dot, so the
    // last one is added below: "com.studio.game" counts 2, plus 1.
    if (wordLength == 0) return false;
    return words + 1 >= 3;
}

std::optional<CrossPromoCatalogue> CrossPromoCatalogue::parse(std::string_view text, std::string& error) {
    if (text.size() > kMaxBytes) {
        error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return std::nullopt;
    }
    if (nestingDepth(text) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    // With exceptions off, malformed text yields a discarded value instead of a throw.
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto version = doc.find("Version");
    if (version == doc.end()) {
        error = "no \"Version\"";
        return std::nullopt;
    }
    std::optional<int> v = versionOf(*version);
    if (!v) {
        error = "\"Version\" is not an integer";
        return std::nullopt;
    }
    auto urls = doc.find("PackagesURL");
    auto names = doc.find("PackagesNAME");
    if (urls == doc.end() || !urls->is_array()) {
        error = "no \"PackagesURL\" list";
        return std::nullopt;
    }
    if (names == doc.end() || !names->is_array()) {
        error = "no \"PackagesNAME\" list";
        return std::nullopt;
    }

    CrossPromoCatalogue catalogue;
    catalogue.version = *v;
    // Counted before any entry is skipped, so it can exceed entries.size().
    catalogue.packageCount = static_cast<int>(urls->size());
    for (std::size_t i = 0; i < urls->size(); ++i) {
        const std::string* package = nameOf(*urls, i);
        const std::string* title = nameOf(*names, i);
        const std::string where = "Catalogue entry " + std::to_string(i) + " skipped: ";
        if (!package) {
            ef::Log::write(where + "no package identifier");
            continue;
        }
        if (!isSafePackageName(*package)) {
            ef::Log::write(where +
                           "package identifier is not three or more words of letters, digits and \"_\"");
            continue;
        }
        if (!title) {
            ef::Log::write(where + "no title");
            continue;
        }
        // The check above guarantees two dots, so `first` and `second` are always found. For
        // "com.studio.game.free" the dots are at 3, 10 and 15, and the key is the 4 characters
        // from 11, "game"; with no third dot it runs to the end.
        const std::size_t first = package->find('.');
        const std::size_t second = package->find('.', first + 1);
        const std::size_t third = package->find('.', second + 1);
        catalogue.entries.push_back(
            {*package,
             package->substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1),
             *title});
    }
    return catalogue;
}
