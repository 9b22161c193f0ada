#pragma once
#include <filesystem>

namespace ef {

// The folder the game keeps its state in: preferences, the catalogue cache, the stand-ins' files.
// $XDG_DATA_HOME/emberfall, else ~/.local/share/emberfall; `--data-dir` overrides it.
class DataPath {
  public:
    // The folder, created if it is missing (a failure to create it is logged; the path is still returned).
    static std::filesystem::path get();
    // Use `dir` from now on; an empty path goes back to the default.
    static void set(const std::filesystem::path& dir);
    // The default folder from the environment, without creating it.
    static std::filesystem::path defaultPath();
};

}  // namespace ef
