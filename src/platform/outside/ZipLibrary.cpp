/*
 * Opens libzip at run time and fills the table of function pointers through which it is called.
 * The first get() runs load(), and every later call returns that same outcome.
 */
#include "platform/outside/ZipLibrary.hpp"

#include "platform/outside/SharedLibrary.hpp"

namespace ef {

bool ZipLibrary::load(std::string& failure) {
    SharedLibrary lib;
    // The run-time name the development files link against.
    if (lib.open("libzip.so.4")) {
        lib.bind(error_init, "zip_error_init");
        lib.bind(error_fini, "zip_error_fini");
        lib.bind(error_strerror, "zip_error_strerror");
        lib.bind(source_buffer_create, "zip_source_buffer_create");
        lib.bind(source_free, "zip_source_free");
        lib.bind(open_from_source, "zip_open_from_source");
        lib.bind(discard, "zip_discard");
        lib.bind(get_num_entries, "zip_get_num_entries");
        lib.bind(get_name, "zip_get_name");
        lib.bind(stat_init, "zip_stat_init");
        lib.bind(stat_index, "zip_stat_index");
        lib.bind(strerror, "zip_strerror");
        lib.bind(fopen_index, "zip_fopen_index");
        lib.bind(fread, "zip_fread");
        lib.bind(fclose, "zip_fclose");
        lib.bind(file_strerror, "zip_file_strerror");
    }
    // The local SharedLibrary goes away on return, so the reason is copied out first; the bound
    // pointers stay good because the library is never closed.
    failure = lib.failure();
    return lib.complete();
}

const ZipLibrary* ZipLibrary::get(std::string* failure) {
    static std::string why;
    // A local static is initialized once even when threads race here, so no caller sees a
    // half-filled table.
    static const ZipLibrary* library = [] {
        static ZipLibrary lib;
        return lib.load(why) ? &lib : nullptr;
    }();
    if (library == nullptr && failure != nullptr) *failure = why;
    return library;
}

}  // namespace ef
