#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/outside/OutsideEvent.hpp"

namespace ef {

// The push-messaging and analytics client (desktop stand-in). Its dependency check completes
// on a worker thread of the client, where the continuation runs, before the call returns; once
// the check reports "available" the client registers and raises a token event from that worker. Messages
// arrive only when a test delivers one. The client never writes a token anywhere.
class PushClient {
  public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };
    struct TokenReceivedEventArgs {
        std::string token;
    };
    struct Message {
        std::string from;
        std::vector<std::pair<std::string, std::string>> data;  // in the message's order
    };
    struct MessageReceivedEventArgs {
        Message message;
    };

    static PushClient& shared();
    static constexpr std::string_view kName = "PushClient";
    static std::string_view statusName(DependencyStatus status);

    // Starts the check; `continuation` runs with its status on the client's worker thread.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    void setAnalyticsCollectionEnabled(bool on);
    bool analyticsCollectionEnabled() const;

    OutsideEvent<PushClient, TokenReceivedEventArgs> tokenReceived;
    OutsideEvent<PushClient, MessageReceivedEventArgs> messageReceived;

    // Tests: what the check reports, a message arriving (raised on the calling thread), waiting
    // for the worker, and a fresh process.
    void setDependencyStatus(DependencyStatus status);
    void deliverMessage(const Message& message);
    bool waitIdle(std::chrono::milliseconds deadline);
    int tokensRaised() const;
    void reset();

    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

  private:
    PushClient();
    ~PushClient();
    struct State;
    State* state_;
};

}  // namespace ef
