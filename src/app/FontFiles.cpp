/*
 * Finds the font files to load by asking fontconfig for the best match to a name pattern, with a
 * fixed path as the fallback. regular and bold are the same lookup with different patterns. The
 * fallback is returned without checking that it exists, so the reader of the file must cope with a
 * missing one.
 */
#include "app/FontFiles.hpp"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace FontFiles {

std::string find(const char* pattern, const char* fallback) {
    std::string found;
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
            FcConfigSubstitute(config, pat, FcMatchPattern);
            FcDefaultSubstitute(pat);
            FcResult result = FcResultNoMatch;
            if (FcPattern* match = FcFontMatch(config, pat, &result)) {
                FcChar8* file = nullptr;
                // Only a TrueType file will do: stb_truetype reads nothing else.
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                    // The string belongs to `match`, so it is copied before the pattern is
                    // destroyed.
                    std::string path(reinterpret_cast<const char*>(file));
                    if (path.size() > 4 && (path.ends_with(".ttf") || path.ends_with(".TTF"))) found = path;
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pat);
        }
        FcConfigDestroy(config);
    }
    std::error_code ec;
    if (!found.empty() && std::filesystem::is_regular_file(found, ec)) return found;
    return fallback;
}

std::string regular() {
    return find("DejaVu Sans:style=Book", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

std::string bold() {
    return find("DejaVu Sans:style=Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}

}  // namespace FontFiles
