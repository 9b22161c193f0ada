/*
 * Counts and cuts UTF-8 text by whole characters, by skipping the bytes that continue one.
 */
#include "frontend/TypedText.hpp"

namespace {
// Such bytes look like 10xxxxxx: "é" is C3 A9, and only A9 masks to 80, so it counts once.
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }
}  // namespace

std::size_t TypedText::length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!continuationByte(c)) ++n;
    return n;
}

std::string TypedText::prefix(std::string_view text, std::size_t letters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuationByte(text[i])) continue;
        // The cut falls before the next character's first byte, so the last one kept is whole.
        if (seen == letters) return std::string(text.substr(0, i));
        ++seen;
    }
    return std::string(text);
}
