#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ef {

class HttpClient;

// One HTTP GET, advanced by HttpClient::poll() once per frame. Dropping the last handle while the
// transfer runs cancels it.
class WebRequest {
  public:
    // Starts at the next poll. Only https URLs are fetched (plain http to a loopback address too
    // when the `plainHttpToLoopback` setting is on), redirects included; certificates are verified
    // against the `caBundle` setting (empty: the system's). A body over `maxBytes` (0: no limit)
    // is cut off and fails the request.
    static std::shared_ptr<WebRequest> get(std::string url, std::size_t maxBytes = 0);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // No response, or a response that broke off (refused, timed out, stalled, truncated, bad certificate).
    bool isNetworkError() const { return networkError_; }
    // A complete response with status 400 or above.
    bool isHttpError() const { return httpError_; }
    // Empty on success; "HTTP 404" for an HTTP error; the transfer's failure otherwise.
    const std::string& error() const { return error_; }
    long statusCode() const { return status_; }
    // The body received; empty after a network error so a torn body is never taken for the file.
    const std::vector<std::uint8_t>& bytes() const { return body_; }
    std::string text() const { return {body_.begin(), body_.end()}; }

  private:
    friend class HttpClient;
    WebRequest(std::string url, std::size_t maxBytes) : url_(std::move(url)), maxBytes_(maxBytes) {}
    void fail(std::string error);

    std::string url_;
    std::size_t maxBytes_ = 0;
    void* easy_ = nullptr;  // the transfer while it runs
    std::vector<std::uint8_t> body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool networkError_ = false;
    bool httpError_ = false;
    std::array<char, 256> errorBuffer_{};  // CURL_ERROR_SIZE
};

}  // namespace ef
