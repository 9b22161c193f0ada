#include "platform/outside/CurlLibrary.hpp"

#include <dlfcn.h>

#include <type_traits>

namespace ef {

namespace {
// The library's run-time name: the one its development files link against.
constexpr const char* kName = "libcurl.so.4";
}  // namespace

bool CurlLibrary::load(std::string& failure) {
    void* handle = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        failure = std::string("cannot load ") + kName + ": " + (why ? why : "not found");
        return false;
    }
    bool complete = true;
    auto bind = [&](auto& fn, const char* symbol) {
        // dlsym hands functions out as void*.
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, symbol));
        if (fn == nullptr) {
            if (complete) failure = std::string(kName) + " lacks " + symbol;
            complete = false;
        }
    };
    bind(global_init, "curl_global_init");
    bind(easy_init, "curl_easy_init");
    bind(easy_cleanup, "curl_easy_cleanup");
    bind(easy_setopt, "curl_easy_setopt");
    bind(easy_getinfo, "curl_easy_getinfo");
    bind(easy_strerror, "curl_easy_strerror");
    bind(multi_init, "curl_multi_init");
    bind(multi_add_handle, "curl_multi_add_handle");
    bind(multi_remove_handle, "curl_multi_remove_handle");
    bind(multi_perform, "curl_multi_perform");
    bind(multi_info_read, "curl_multi_info_read");
    bind(multi_poll, "curl_multi_poll");
    if (complete && global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        failure = std::string(kName) + " did not start";
        complete = false;
    }
    // Kept loaded for the rest of the run either way: handles and callbacks may still point into it.
    return complete;
}

const CurlLibrary* CurlLibrary::get(std::string* failure) {
    static std::string why;
    static const CurlLibrary* library = [] {
        static CurlLibrary lib;
        return lib.load(why) ? &lib : nullptr;
    }();
    if (library == nullptr && failure != nullptr) *failure = why;
    return library;
}

}  // namespace ef
