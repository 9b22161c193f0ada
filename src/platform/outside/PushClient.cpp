/*
 * Runs each dependency check on a new worker thread, which calls the continuation and, if the
 * status is Available, makes a random token and raises tokenReceived. The calling thread sleeps on
 * a condition variable until no check is running. Finished threads stay in the worker list until
 * reset() or the destructor joins them.
 */
#include "platform/outside/PushClient.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace ef {

// `running` and `workers` change only under the mutex; the atomics are read and written without
// it.
struct PushClient::State {
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::thread> workers;
    int running = 0;
    std::atomic<bool> analytics{false};
    std::atomic<DependencyStatus> status{DependencyStatus::Available};
    std::atomic<int> tokens{0};

    void joinAll() {
        // The threads are moved out under the lock but joined outside it: a worker needs the same
        // mutex to finish, so joining while holding it would deadlock.
        std::vector<std::thread> done;
        {
            std::lock_guard lock(mutex);
            done.swap(workers);
        }
        for (std::thread& t : done)
            if (t.joinable()) t.join();
    }
};

PushClient::PushClient() : state_(new State) {}

PushClient::~PushClient() {
    // Workers use state_, so they must have ended before it is deleted.
    state_->joinAll();
    delete state_;
}

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

std::string_view PushClient::statusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumeration.
    return "UnavailableOther";
}

// The worker is waited for before the call returns: its continuation still runs on the client's
// thread, but its log lines and events fall at the same point of every run, whatever the
// machine's speed.
void PushClient::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    State& s = *state_;
    // Taken at the call; a later setDependencyStatus() does not alter this check.
    const DependencyStatus status = s.status.load();
    std::unique_lock lock(s.mutex);
    ++s.running;
    s.workers.emplace_back([this, status, continuation = std::move(continuation)] {
        if (continuation) continuation(status);
        if (status == DependencyStatus::Available) {
            // Registration: a token made on this device, handed to whoever listens.
            std::random_device rd;
            static constexpr char kHex[] = "0123456789abcdef";
            std::string token;
            for (int i = 0; i < 64; ++i) token += kHex[rd() % 16];
            // Counted before the event, so a handler calling tokensRaised() already sees its own
            // token.
            ++state_->tokens;
            tokenReceived.raise(*this, {token});
        }
        // Comes last, so a count of zero means the continuation and the token handlers have
        // returned.
        std::lock_guard done(state_->mutex);
        --state_->running;
        state_->idle.notify_all();
    });
    // Waiting releases the mutex, which lets the worker lower the count. The continuation must not
    // start another check itself: its own run still counts, so the count could not reach zero.
    s.idle.wait(lock, [&s] { return s.running == 0; });
}

void PushClient::setAnalyticsCollectionEnabled(bool on) { state_->analytics = on; }
bool PushClient::analyticsCollectionEnabled() const { return state_->analytics; }

void PushClient::setDependencyStatus(DependencyStatus status) { state_->status = status; }

void PushClient::deliverMessage(const Message& message) { messageReceived.raise(*this, {message}); }

bool PushClient::waitIdle(std::chrono::milliseconds deadline) {
    std::unique_lock lock(state_->mutex);
    // False when the deadline passes with a check still running.
    return state_->idle.wait_for(lock, deadline, [this] { return state_->running == 0; });
}

int PushClient::tokensRaised() const { return state_->tokens; }

void PushClient::reset() {
    // Joined first, so no worker can raise an event or count a token after the values below are
    // reset.
    state_->joinAll();
    tokenReceived.clear();
    messageReceived.clear();
    state_->analytics = false;
    state_->status = DependencyStatus::Available;
    state_->tokens = 0;
}

}  // namespace ef
