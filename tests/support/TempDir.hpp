#pragma once
#include <filesystem>
#include <string_view>

// A fresh folder of its own under the system's temp folder, removed with all it holds at the
// end. When the folder cannot be made it throws, so the test fails there rather than writing
// into whatever folder an empty path names.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "emberfall-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path operator/(std::string_view name) const { return path / name; }

    const std::filesystem::path path;

  private:
    static std::filesystem::path make(std::string_view prefix);
};
