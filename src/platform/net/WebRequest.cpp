/*
 * Creates a request, hands it to HttpClient, and cancels it on destruction if easy_ shows it still
 * running.
 */
#include "platform/net/WebRequest.hpp"

#include "platform/net/HttpClient.hpp"

namespace ef {

std::shared_ptr<WebRequest> WebRequest::get(std::string url, std::size_t maxBytes) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<WebRequest> request(new WebRequest(std::move(url), maxBytes));
    HttpClient::start(request);
    return request;
}

WebRequest::~WebRequest() {
    if (easy_ != nullptr) HttpClient::cancel(*this);
}

void WebRequest::fail(std::string error) {
    done_ = true;
    networkError_ = true;
    error_ = std::move(error);
    body_.clear();
}

}  // namespace ef
