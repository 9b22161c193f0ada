/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/TempDir.hpp"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

TempDir::TempDir(std::string_view prefix) : path(make(prefix)) {}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(path, ec);
}

std::filesystem::path TempDir::make(std::string_view prefix) {
    // mkdtemp needs the six trailing X's.
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make a temp folder from " + pattern);
    return pattern;
}
