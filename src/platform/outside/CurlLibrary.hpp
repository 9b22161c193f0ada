#pragma once
#include <curl/curl.h>

#include <string>

namespace ef {

// libcurl, loaded the first time a web request needs it: the library and the TLS, LDAP and
// Kerberos libraries it pulls in are not mapped at all in a run that never goes online.
// get() may run first on any thread (the load happens once); the functions are the client's,
// on the main thread.
class CurlLibrary {
  public:
    // The loaded and initialised library, or null (with why in `failure`) when it cannot be
    // loaded; a failed load is not tried again.
    static const CurlLibrary* get(std::string* failure = nullptr);

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;

  private:
    CurlLibrary() = default;
    bool load(std::string& failure);
};

}  // namespace ef
