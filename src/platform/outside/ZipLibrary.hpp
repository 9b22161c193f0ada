#pragma once
#include <zip.h>

#include <string>

namespace ef {

// libzip, loaded the first time an asset bundle is opened: the library and the crypto library
// it pulls in are not mapped at all in a run that never opens one.
class ZipLibrary {
  public:
    // The loaded library, or null (with why in `failure`) when it cannot be loaded; a failed
    // load is not tried again.
    static const ZipLibrary* get(std::string* failure = nullptr);

    decltype(&zip_error_init) error_init = nullptr;
    decltype(&zip_error_fini) error_fini = nullptr;
    decltype(&zip_error_strerror) error_strerror = nullptr;
    decltype(&zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&zip_source_free) source_free = nullptr;
    decltype(&zip_open_from_source) open_from_source = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_num_entries) get_num_entries = nullptr;
    decltype(&zip_get_name) get_name = nullptr;
    decltype(&zip_stat_init) stat_init = nullptr;
    decltype(&zip_stat_index) stat_index = nullptr;
    decltype(&zip_strerror) strerror = nullptr;
    decltype(&zip_fopen_index) fopen_index = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    decltype(&zip_file_strerror) file_strerror = nullptr;

  private:
    ZipLibrary() = default;
    bool load(std::string& failure);
};

}  // namespace ef
