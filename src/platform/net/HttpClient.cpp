#include "platform/net/HttpClient.hpp"

#include <curl/curl.h>

#include <string>
#include <unordered_map>

#include "platform/net/WebRequest.hpp"
#include "platform/settings/Settings.hpp"

namespace ef {
namespace {

using Clock = std::chrono::steady_clock;

// Curl's own low-speed check averages over a window of several seconds; this watch gives up on
// a transfer once nothing at all has arrived for the stall limit.
struct StallWatch {
    std::chrono::milliseconds limit{0};
    Clock::time_point lastMoved = Clock::now();
    curl_off_t received = 0;
    bool stalled = false;
};

struct Transfer {
    WebRequest* request = nullptr;
    StallWatch watch;
};

struct ClientState {
    CURLM* multi = nullptr;
    // Node-based: a transfer's watch keeps its address while others come and go.
    std::unordered_map<CURL*, Transfer> active;
    HttpClient::Timeouts timeouts;
    ClientState() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }
};

// Never destroyed: requests held in statics may still detach themselves at exit.
ClientState& state() {
    static ClientState* s = new ClientState;
    return *s;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    const std::size_t n = size * count;
    body->insert(body->end(), reinterpret_cast<const std::uint8_t*>(data),
                 reinterpret_cast<const std::uint8_t*>(data) + n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* watch = static_cast<StallWatch*>(user);
    const auto now = Clock::now();
    if (received != watch->received) {
        watch->received = received;
        watch->lastMoved = now;
        return 0;
    }
    if (now - watch->lastMoved < watch->limit) return 0;
    watch->stalled = true;
    return 1;  // abort the transfer
}

}  // namespace

void HttpClient::start(const std::shared_ptr<WebRequest>& request) {
    ClientState& s = state();
    CURL* easy = curl_easy_init();
    if (easy == nullptr || s.multi == nullptr) {
        if (easy != nullptr) curl_easy_cleanup(easy);
        request->fail("cannot start HTTP transfer");
        return;
    }
    WebRequest& r = *request;
    Transfer& t = s.active[easy];
    t.request = &r;
    t.watch.limit = s.timeouts.stall;

    curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string& ca = Settings::current().caBundle; !ca.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.timeouts.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeouts.total.count()));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t.watch);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Emberfall/" EMBERFALL_VERSION);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.body_);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_.data());
    if (curl_multi_add_handle(s.multi, easy) != CURLM_OK) {
        s.active.erase(easy);
        curl_easy_cleanup(easy);
        request->fail("cannot start HTTP transfer");
        return;
    }
    r.easy_ = easy;
}

void HttpClient::cancel(WebRequest& request) {
    ClientState& s = state();
    auto* easy = static_cast<CURL*>(request.easy_);
    curl_multi_remove_handle(s.multi, easy);
    curl_easy_cleanup(easy);
    s.active.erase(easy);
    request.easy_ = nullptr;
}

void HttpClient::poll() {
    ClientState& s = state();
    if (s.active.empty()) return;
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;  // read before the handle is removed
        auto it = s.active.find(easy);
        if (it == s.active.end()) continue;
        WebRequest& r = *it->second.request;
        const StallWatch watch = it->second.watch;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r.status_ = status;
        s.active.erase(it);
        curl_multi_remove_handle(s.multi, easy);
        curl_easy_cleanup(easy);
        r.easy_ = nullptr;
        if (result != CURLE_OK) {
            std::string detail;
            if (result == CURLE_ABORTED_BY_CALLBACK && watch.stalled) {
                detail =
                    "Transfer stalled: nothing received for " + std::to_string(watch.limit.count()) + " ms";
            } else {
                detail = r.errorBuffer_[0] != '\0' ? std::string(r.errorBuffer_.data())
                                                   : curl_easy_strerror(result);
            }
            r.fail(detail);
        } else if (status >= 400) {
            r.done_ = true;
            r.httpError_ = true;
            r.error_ = "HTTP " + std::to_string(status);
        } else {
            r.done_ = true;
        }
    }
}

bool HttpClient::waitFor(const WebRequest& request, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        poll();
        if (request.isDone()) return true;
        if (Clock::now() >= until) return false;
        curl_multi_poll(state().multi, nullptr, 0, 10, nullptr);
    }
}

void HttpClient::setTimeouts(const Timeouts& timeouts) { state().timeouts = timeouts; }

HttpClient::Timeouts HttpClient::timeouts() { return state().timeouts; }

std::size_t HttpClient::activeCount() { return state().active.size(); }

}  // namespace ef
