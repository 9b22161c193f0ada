/*
 * Loads libcurl at run time and binds the functions the web client uses, once per process, with
 * the outcome shared by all callers.
 */
#include "platform/outside/CurlLibrary.hpp"

#include "platform/outside/SharedLibrary.hpp"

namespace ef {

bool CurlLibrary::load(std::string& failure) {
    SharedLibrary lib;
    // The run-time name the development files link against.
    if (lib.open("libcurl.so.4")) {
        lib.bind(global_init, "curl_global_init");
        lib.bind(easy_init, "curl_easy_init");
        lib.bind(easy_cleanup, "curl_easy_cleanup");
        lib.bind(easy_setopt, "curl_easy_setopt");
        lib.bind(easy_getinfo, "curl_easy_getinfo");
        lib.bind(easy_strerror, "curl_easy_strerror");
        lib.bind(multi_init, "curl_multi_init");
        lib.bind(multi_add_handle, "curl_multi_add_handle");
        lib.bind(multi_remove_handle, "curl_multi_remove_handle");
        lib.bind(multi_perform, "curl_multi_perform");
        lib.bind(multi_info_read, "curl_multi_info_read");
        lib.bind(multi_poll, "curl_multi_poll");
        // global_init may be called only once every binding has succeeded, hence the order of the
        // test.
        if (lib.complete() && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) lib.fail("libcurl did not start");
    }
    failure = lib.failure();
    return lib.complete();
}

const CurlLibrary* CurlLibrary::get(std::string* failure) {
    // Declared ahead of library, whose initialiser writes to it.
    static std::string why;
    // Runs on the first call only, and threads arriving meanwhile wait for it. A failed load is
    // remembered, not retried.
    static const CurlLibrary* library = [] {
        static CurlLibrary lib;
        return lib.load(why) ? &lib : nullptr;
    }();
    if (library == nullptr && failure != nullptr) *failure = why;
    return library;
}

}  // namespace ef
