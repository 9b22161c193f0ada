#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Letter counting for the typewriter texts: a letter is one UTF-8 character, so a typed line
// never shows half of one.
class TypedText {
  public:
    static std::size_t length(std::string_view text);
    // The first `letters` characters of `text` (all of it when it has fewer).
    static std::string prefix(std::string_view text, std::size_t letters);
};
