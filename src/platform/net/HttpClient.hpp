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
        // A transfer that receives less than a byte a second over this long (server silent,
        // stalled mid-body, or trickling) is cut off.
        std::chrono::milliseconds stall{15000};
        // Whole-transfer limit; zero means none (the stall limit still ends a dead transfer).
        std::chrono::milliseconds total{60000};
    };

    // Advances all transfers as far as they go without blocking and completes finished requests.
    static void poll();
    // For tests and tools: polls (waiting on the sockets between polls) until the request is done
    // or the deadline passes. Returns isDone().
    static bool waitFor(const WebRequest& request, std::chrono::milliseconds deadline);
    // Applies to requests started afterwards.
    static void setTimeouts(const Timeouts& timeouts);
    static Timeouts timeouts();
    // The stall and whole-transfer limits of the current settings, the connect limit as it is.
    static void applySettings();
    // Requests still in flight.
    static std::size_t activeCount();
    // Loads the web library now, on any thread, instead of with the first request: a run that
    // goes online on its first frame loads it beside the window's opening. Once per process.
    static void loadLibrary();

  private:
    friend class WebRequest;
    static void start(const std::shared_ptr<WebRequest>& request);
    static void cancel(WebRequest& request);
};

}  // namespace ef
