/*
 * Runs HTTP GETs side by side on one curl multi handle without blocking the caller. start() checks
 * the URL, configures an easy handle and files a Transfer under it in ClientState::active. While
 * poll() drives curl, the callbacks append to the request's body or note in the Transfer why they
 * stopped it. poll() then collects finished handles, turns curl's result and those notes into the
 * request's final state, and releases the handle. The Transfer holds a plain pointer to its
 * request, so a request destroyed early must go through cancel(). The shared state has no lock.
 */
#include "platform/net/HttpClient.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Log.hpp"
#include "platform/net/WebRequest.hpp"
#include "platform/outside/CurlLibrary.hpp"
#include "platform/settings/Settings.hpp"

namespace ef {
namespace {

using Clock = std::chrono::steady_clock;

// Gives up on a transfer that brings less than a byte a second over a stall window (silent, stalled
// mid-body, or trickling), or that outlasts the whole-transfer limit.
struct StallWatch {
    std::chrono::milliseconds limit{0};
    std::chrono::milliseconds total{0};
    // Both clocks start when start() creates the Transfer, so name lookup and connecting count
    // towards the limits too.
    Clock::time_point started = Clock::now();
    Clock::time_point windowStart = started;
    curl_off_t windowReceived = 0;
    // Set just before onProgress aborts: curl reports only that a callback aborted, and poll()
    // needs to know which limit was hit.
    enum class Cut { none, slow, tooLong } cut = Cut::none;
};

struct Transfer {
    WebRequest* request = nullptr;
    CURL* easy = nullptr;
    std::vector<std::uint8_t>* body = nullptr;  // the request's
    std::size_t maxBytes = 0;
    StallWatch watch;
    bool tooLarge = false;      // the body passed the request's limit
    bool plainRefused = false;  // plain HTTP reached an address off this machine
};

// Compares the text of a numeric address, covering IPv4, IPv6 and IPv4 mapped into IPv6. A null
// address counts as not loopback.
bool isLoopback(const char* ip) {
    const std::string_view a = ip ? ip : "";
    return a.starts_with("127.") || a == "::1" || a.starts_with("::ffff:127.");
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

struct ClientState {
    const CurlLibrary* curl = nullptr;  // null when the library cannot be loaded
    std::string failure;                // why not
    CURLM* multi = nullptr;
    // Node-based: a transfer's watch keeps its address while others come and go.
    std::unordered_map<CURL*, Transfer> active;
    ClientState() : curl(CurlLibrary::get(&failure)) {
        // multi stays null without the library, and may be null with it if curl cannot create one,
        // so start() tests both pointers.
        if (curl != nullptr) multi = curl->multi_init();
    }
};

// Made by the first request: a run that never goes online never loads curl and its TLS
// library, which would touch megabytes of their pages. Never destroyed: requests held in
// statics may still detach themselves at exit.
ClientState* gState = nullptr;

ClientState& state() {
    if (gState == nullptr) gState = new ClientState;
    return *gState;
}

// start() copies these values into each transfer and its curl handle, so a change leaves running
// transfers alone.
HttpClient::Timeouts& limits() {
    static HttpClient::Timeouts timeouts;
    return timeouts;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::vector<std::uint8_t>& body = *t->body;
    const std::size_t n = size * count;
    // With a limit of 1000 and 900 bytes held, a chunk of 200 would make 1100 and is refused
    // whole; a chunk of 100 just fits. Zero skips the test.
    if (t->maxBytes > 0 && body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        // Taking fewer bytes than offered makes curl end the transfer with a write error, which
        // poll() explains through tooLarge.
        return 0;  // abort the transfer
    }
    body.insert(body.end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + n);
    return n;
}

// A non-zero return makes curl abort the transfer. The whole limit is tested first, so it applies
// even while bytes keep flowing; a zero total skips that test only.
int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* watch = static_cast<StallWatch*>(user);
    const auto now = Clock::now();
    if (watch->total.count() > 0 && now - watch->started >= watch->total) {
        watch->cut = StallWatch::Cut::tooLong;
        return 1;
    }
    if (now - watch->windowStart < watch->limit) return 0;
    // Less than a byte for each second of the window: too slow to ever finish.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - watch->windowStart).count();
    // Whole seconds are compared: a window closing after 15.2 s needs 15 new bytes, so 14 end the
    // transfer and 15 open the next window. The minimum of 1 matters for windows under a second,
    // where the count rounds down to 0 and a silent server would otherwise pass.
    if (received - watch->windowReceived < std::max<curl_off_t>(1, seconds)) {
        watch->cut = StallWatch::Cut::slow;
        return 1;
    }
    watch->windowStart = now;
    watch->windowReceived = received;
    return 0;
}

// Plain HTTP, where it is allowed at all, only to this machine: checked on every connection,
// redirects included.
int onConnected(void* user, char* remoteIp, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    const char* scheme = nullptr;
    gState->curl->easy_getinfo(t->easy, CURLINFO_SCHEME, &scheme);
    // "https" begins with "http" as well, hence the second test.
    if (scheme && startsWithNoCase(scheme, "http") && !startsWithNoCase(scheme, "https") &&
        !isLoopback(remoteIp)) {
        // This abort gives the same curl result as one from onProgress; the flag tells them apart.
        t->plainRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

}  // namespace

// Every failure in here completes the request at once through fail(), so the caller may get back a
// request that is already done. easy_ is set only at the very end, so the destructor never tries
// to cancel a transfer that did not start.
void HttpClient::start(const std::shared_ptr<WebRequest>& request) {
    ClientState& s = state();
    if (s.curl == nullptr || s.multi == nullptr) {
        request->fail("cannot start HTTP transfer" + (s.failure.empty() ? "" : ": " + s.failure));
        return;
    }
    const CurlLibrary& c = *s.curl;
    CURL* easy = c.easy_init();
    if (easy == nullptr) {
        request->fail("cannot start HTTP transfer");
        return;
    }
    WebRequest& r = *request;
    const bool plainAllowed = Settings::current().plainHttpToLoopback;
    if (!startsWithNoCase(r.url_, "https://") && !(plainAllowed && startsWithNoCase(r.url_, "http://"))) {
        // The handle is not in the map or the multi handle yet, so freeing it is all the cleanup
        // needed.
        c.easy_cleanup(easy);
        request->fail("Refused " + r.url_ + ": fetched over HTTPS only");
        Log::write("Web request refused: " + r.url_ + " is not an HTTPS address");
        return;
    }
    // The address of this entry goes to curl as callback data, so the entry must stay put for as
    // long as curl may call back.
    Transfer& t = s.active[easy];
    t.request = &r;
    t.easy = easy;
    t.body = &r.body_;
    t.maxBytes = r.maxBytes_;
    const HttpClient::Timeouts& limit = limits();
    t.watch.limit = limit.stall;
    t.watch.total = limit.total;
    const char* protocols = plainAllowed ? "http,https" : "https";

    c.easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
    c.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    c.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects get the same list as the first URL; otherwise a server could send the transfer on
    // to a scheme refused above.
    c.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    // Without plain HTTP the protocol lists already keep it out, so the address check is needed
    // only here.
    if (plainAllowed) {
        c.easy_setopt(easy, CURLOPT_PREREQFUNCTION, &onConnected);
        c.easy_setopt(easy, CURLOPT_PREREQDATA, &t);
    }
    // Lets curl refuse an oversized body from its announced length, before reading it. A response
    // need not announce one, so onBody counts as well.
    if (r.maxBytes_ > 0) c.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes_));
    c.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    c.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    c.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string& ca = Settings::current().caBundle; !ca.empty()) {
        c.easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    }
    c.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limit.connect.count()));
    // The progress watch ends a transfer at the whole limit with its own log line; curl's own
    // limit, a little later, is the backstop should progress reports stop coming.
    const long backstop = limit.total.count() > 0 ? static_cast<long>(limit.total.count()) + 2000 : 0;
    // With the default total of 60000 ms curl gets 62000; a total of zero passes 0, which means no
    // limit to curl too.
    c.easy_setopt(easy, CURLOPT_TIMEOUT_MS, backstop);
    c.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    c.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    c.easy_setopt(easy, CURLOPT_XFERINFODATA, &t.watch);
    c.easy_setopt(easy, CURLOPT_USERAGENT, "Emberfall/" EMBERFALL_VERSION);
    c.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    c.easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    // curl writes its message straight into the request, so the request must not go away before
    // the handle does.
    c.easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_.data());
    if (c.multi_add_handle(s.multi, easy) != CURLM_OK) {
        // Undoes the steps above, as poll() will never see this handle.
        s.active.erase(easy);
        c.easy_cleanup(easy);
        request->fail("cannot start HTTP transfer");
        return;
    }
    r.easy_ = easy;
}

// Called from the request's destructor while easy_ is set. The map entry goes last because curl
// holds pointers into it until the handle is freed.
void HttpClient::cancel(WebRequest& request) {
    ClientState& s = state();
    const CurlLibrary& c = *s.curl;  // a started transfer means the library is there
    auto* easy = static_cast<CURL*>(request.easy_);
    c.multi_remove_handle(s.multi, easy);
    c.easy_cleanup(easy);
    s.active.erase(easy);
    request.easy_ = nullptr;
}

void HttpClient::poll() {
    // Before the first request this neither creates the state nor loads curl.
    if (gState == nullptr || gState->active.empty()) return;
    ClientState& s = *gState;
    const CurlLibrary& c = *s.curl;
    int running = 0;
    c.multi_perform(s.multi, &running);
    int queued = 0;
    while (CURLMsg* msg = c.multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;  // read before the handle is removed
        auto it = s.active.find(easy);
        if (it == s.active.end()) continue;
        WebRequest& r = *it->second.request;
        // A copy, because the map entry is erased before the flags and times are read below.
        const Transfer t = it->second;
        const StallWatch& watch = t.watch;
        long redirects = 0;
        // Both values live in the handle and must be fetched before it is freed.
        c.easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        long status = 0;
        c.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Kept even when the transfer failed: a body cut off midway can leave status 200 on a
        // request that reports a network error. Without a response it is 0.
        r.status_ = status;
        s.active.erase(it);
        c.multi_remove_handle(s.multi, easy);
        c.easy_cleanup(easy);
        // From here on the destructor has nothing to cancel.
        r.easy_ = nullptr;
        if (result != CURLE_OK) {
            std::string detail;
            // The reasons noted by the callbacks come before curl's own text, which could not name
            // the limit that was hit.
            if (result == CURLE_ABORTED_BY_CALLBACK && watch.cut == StallWatch::Cut::slow) {
                detail = "Transfer cut off: stalled, less than a byte a second over " +
                         std::to_string(watch.limit.count()) + " ms";
            } else if ((result == CURLE_ABORTED_BY_CALLBACK && watch.cut == StallWatch::Cut::tooLong) ||
                       (result == CURLE_OPERATION_TIMEDOUT && watch.total.count() > 0 &&
                        Clock::now() - watch.started >= watch.total)) {
                // Reached from onProgress or from curl's backstop. A connect timeout has the same
                // curl code, so the elapsed time is checked: one at 10 s of a 60 s total falls
                // through to curl's own message.
                detail =
                    "Transfer cut off: longer than " + std::to_string(watch.total.count()) + " ms in all";
            } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                // Covers both a length announced as too large and a body that grew past the limit.
                detail = "Transfer cut off: more than " + std::to_string(r.maxBytes_) + " bytes";
            } else if (t.plainRefused) {
                detail = "Refused plain HTTP to an address off this machine";
            } else if (result == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0) {
                detail = "Refused a redirect away from HTTPS";
            } else {
                // curl does not fill the buffer for every error; the general text for the code
                // stands in then.
                detail =
                    r.errorBuffer_[0] != '\0' ? std::string(r.errorBuffer_.data()) : c.easy_strerror(result);
            }
            // Only limits and refusals are logged here; other failures are found in error() alone.
            if (detail.starts_with("Transfer cut off") || detail.starts_with("Refused"))
                Log::write("Web request " + r.url_ + ": " + detail);
            r.fail(detail);
        } else if (status >= 400) {
            // The transfer itself worked, so the body of the error page stays readable, unlike
            // after fail().
            r.done_ = true;
            r.httpError_ = true;
            r.error_ = "HTTP " + std::to_string(status);
        } else {
            r.done_ = true;
        }
    }
}

// Polls at least once, even with a zero deadline, and advances all other transfers too. Each wait
// lasts up to 10 ms, so the return can come slightly after the deadline.
bool HttpClient::waitFor(const WebRequest& request, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        poll();
        if (request.isDone()) return true;
        if (Clock::now() >= until) return false;
        if (const ClientState& s = state(); s.curl != nullptr)
            s.curl->multi_poll(s.multi, nullptr, 0, 10, nullptr);
    }
}

void HttpClient::setTimeouts(const Timeouts& timeouts) { limits() = timeouts; }

void HttpClient::applySettings() {
    const Settings& settings = Settings::current();
    Timeouts& t = limits();
    // Multiplied before the cast so that a fraction survives: 2.5 seconds become 2500 ms, not
    // 2000.
    t.stall = std::chrono::milliseconds(static_cast<long long>(settings.transferStallSeconds * 1000));
    t.total = std::chrono::milliseconds(static_cast<long long>(settings.transferMaxSeconds * 1000));
}

HttpClient::Timeouts HttpClient::timeouts() { return limits(); }

std::size_t HttpClient::activeCount() { return gState == nullptr ? 0 : gState->active.size(); }

// Leaves gState alone, which is what allows another thread here; the first request still builds
// the client state itself.
void HttpClient::loadLibrary() { CurlLibrary::get(); }

}  // namespace ef
