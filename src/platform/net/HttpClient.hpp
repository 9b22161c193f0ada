#pragma once
#include <chrono>
#include <cstddef>
#include <memory>

namespace ef {

class WebRequest;

// Drives every WebRequest of the process. The engine calls poll() once per frame; it never waits.
// Main thread only.
class HttpClient {
  public:
    struct Timeouts {
        std::chrono::milliseconds connect{10000};
        // A transfer that receives nothing for this long (server silent or stalled mid-body) ends
        // in an error.
        std::chrono::milliseconds stall{20000};
        // Whole-transfer limit; zero means none (the stall limit still ends a dead transfer).
        std::chrono::milliseconds total{0};
    };

    // Advances all transfers as far as they go without blocking and completes finished requests.
    static void poll();
    // For tests and tools: polls (waiting on the sockets between polls) until the request is done
    // or the deadline passes. Returns isDone().
    static bool waitFor(const WebRequest& request, std::chrono::milliseconds deadline);
    // Applies to requests started afterwards.
    static void setTimeouts(const Timeouts& timeouts);
    static Timeouts timeouts();
    // Requests still in flight.
    static std::size_t activeCount();

  private:
    friend class WebRequest;
    static void start(const std::shared_ptr<WebRequest>& request);
    static void cancel(WebRequest& request);
};

}  // namespace ef
