#pragma once
#include <string>

// Where the interface's fonts are on this system: asked of fontconfig, so a distribution that keeps
// DejaVu elsewhere (or a user who overrides it) is followed; the Debian paths when it has no answer.
namespace FontFiles {
std::string regular();
std::string bold();
// The file fontconfig matches for `pattern` ("DejaVu Sans:style=Bold"), or `fallback`.
std::string find(const char* pattern, const char* fallback);
}  // namespace FontFiles
