#include "platform/outside/RewardBasedVideoAd.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/net/Network.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/outside/RewardedVideoPump.hpp"

namespace ef {

namespace {
enum class EventKind { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };

struct QueuedEvent {
    EventKind kind;
    std::string message;  // failure text
};

struct TimedLoad {
    std::chrono::steady_clock::time_point due;
    bool success;
    std::string message;
};
}  // namespace

struct RewardBasedVideoAd::State {
    // Shared with the worker.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<QueuedEvent> queue;
    std::vector<TimedLoad> timed;
    std::thread worker;
    bool stopping = false;

    // Main thread only.
    Behaviour behaviour;
    std::deque<TimedLoad> waitingOnTest;
    int undelivered = 0;  // loads whose loaded/failed event is not delivered yet
    bool loaded = false;
    bool showing = false;
    float left = 0;
    float length = 0;
    int loadRequests = 0;
    int shows = 0;
    std::string lastAdUnitId;

    // The video covers the game and gives it back, as the device's player does.
    void cover(bool covered) const {
        if (!behaviour.coversApplication) return;
        Engine* e = Engine::currentOrNull();
        if (!e) return;
        if (covered) {
            e->postApplicationFocus(false);
            e->postApplicationPause(true);
        } else {
            e->postApplicationPause(false);
            e->postApplicationFocus(true);
        }
    }

    void push(EventKind kind, std::string message = {}) {
        std::lock_guard lock(mutex);
        queue.push_back({kind, std::move(message)});
    }

    void runWorker() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (timed.empty()) {
                idle.notify_all();
                wake.wait(lock);
                continue;
            }
            auto next =
                std::min_element(timed.begin(), timed.end(),
                                 [](const TimedLoad& a, const TimedLoad& b) { return a.due < b.due; });
            if (std::chrono::steady_clock::now() < next->due) {
                wake.wait_until(lock, next->due);
                continue;
            }
            queue.push_back({next->success ? EventKind::Loaded : EventKind::FailedToLoad, next->message});
            timed.erase(next);
        }
    }

    void startWorker() {
        if (!worker.joinable()) worker = std::thread([this] { runWorker(); });
    }

    void stopWorker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        std::lock_guard lock(mutex);
        stopping = false;
        timed.clear();
        queue.clear();
    }
};

RewardBasedVideoAd::RewardBasedVideoAd() : state_(new State) {}

RewardBasedVideoAd::~RewardBasedVideoAd() {
    state_->stopWorker();
    delete state_;
}

RewardBasedVideoAd& RewardBasedVideoAd::instance() {
    static RewardBasedVideoAd ad;
    return ad;
}

void RewardBasedVideoAd::loadAd(const AdRequest& /*request*/, const std::string& adUnitId) {
    State& s = *state_;
    RewardedVideoPump::ensure();
    ++s.loadRequests;
    ++s.undelivered;
    s.lastAdUnitId = adUnitId;
    if (!AdvertisingSdk::initialized()) Log::write("Rewarded video: load before the SDK was initialised");

    // The outcome is settled here, on the main thread; the worker only makes it wait.
    TimedLoad load{std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<float>(std::max(0.0f, s.behaviour.loadSeconds))),
                   true,
                   {}};
    if (adUnitId.empty()) {
        load = {load.due, false, "Invalid request: no ad unit"};
    } else if (!Network::isOnline()) {
        load = {load.due, false, "Network Error"};
    } else if (!s.behaviour.failLoadsWith.empty()) {
        load = {load.due, false, s.behaviour.failLoadsWith};
    }
    if (!s.behaviour.autoCompleteLoads) {
        s.waitingOnTest.push_back(load);
        return;
    }
    {
        std::lock_guard lock(s.mutex);
        s.timed.push_back(load);
        s.startWorker();
    }
    s.wake.notify_all();
}

bool RewardBasedVideoAd::isLoaded() const { return state_->loaded; }

void RewardBasedVideoAd::show() {
    State& s = *state_;
    RewardedVideoPump::ensure();
    if (s.showing) {
        Log::write("Rewarded video: already showing");
        return;
    }
    if (!s.loaded) {
        Log::write("Rewarded video: nothing loaded to show");
        return;
    }
    s.loaded = false;
    ++s.shows;
    s.length = std::max(0.0f, s.behaviour.videoSeconds);
    s.push(EventKind::Opening);
    s.push(EventKind::Started);
    s.cover(true);
    if (s.length <= 0) {
        s.push(EventKind::Rewarded);
        s.push(EventKind::Closed);
        s.cover(false);
        return;
    }
    s.showing = true;
    s.left = s.length;
}

void RewardBasedVideoAd::close() {
    State& s = *state_;
    if (!s.showing) return;
    s.showing = false;
    s.left = 0;
    s.push(EventKind::Closed);
    s.cover(false);
}

bool RewardBasedVideoAd::isShowing() const { return state_->showing; }
float RewardBasedVideoAd::secondsLeft() const { return state_->left; }
float RewardBasedVideoAd::videoSeconds() const { return state_->length; }

void RewardBasedVideoAd::setBehaviour(const Behaviour& behaviour) { state_->behaviour = behaviour; }
RewardBasedVideoAd::Behaviour RewardBasedVideoAd::behaviour() const { return state_->behaviour; }

void RewardBasedVideoAd::dispatchPending(float realDt) {
    State& s = *state_;
    if (s.showing) {
        s.left -= realDt;
        if (s.left <= 0) {
            s.showing = false;
            s.left = 0;
            s.push(EventKind::Rewarded);
            s.push(EventKind::Closed);
            s.cover(false);
        }
    }
    // Handlers may queue more (a loaded handler shows the video): deliver those in this frame
    // too, within a bound so two handlers answering each other cannot hold the frame.
    for (int round = 0; round < 16; ++round) {
        std::deque<QueuedEvent> events;
        {
            std::lock_guard lock(s.mutex);
            events.swap(s.queue);
        }
        if (events.empty()) return;
        for (const QueuedEvent& e : events) {
            switch (e.kind) {
                case EventKind::Loaded:
                    --s.undelivered;
                    s.loaded = true;
                    onAdLoaded.raise(*this, {});
                    break;
                case EventKind::FailedToLoad:
                    --s.undelivered;
                    onAdFailedToLoad.raise(*this, {e.message});
                    break;
                case EventKind::Opening:
                    onAdOpening.raise(*this, {});
                    break;
                case EventKind::Started:
                    onAdStarted.raise(*this, {});
                    break;
                case EventKind::Rewarded:
                    onAdRewarded.raise(*this, {"Reward", 1});
                    break;
                case EventKind::Closed:
                    onAdClosed.raise(*this, {});
                    break;
                case EventKind::LeavingApplication:
                    onAdLeavingApplication.raise(*this, {});
                    break;
            }
        }
    }
}

void RewardBasedVideoAd::completePendingLoads(bool success, const std::string& failureMessage) {
    State& s = *state_;
    while (!s.waitingOnTest.empty()) {
        TimedLoad load = s.waitingOnTest.front();
        s.waitingOnTest.pop_front();
        // A load the SDK already knew would fail keeps its own reason.
        if (load.success && !success) load = {load.due, false, failureMessage};
        s.push(load.success ? EventKind::Loaded : EventKind::FailedToLoad, load.message);
    }
}

bool RewardBasedVideoAd::waitForLoads(std::chrono::milliseconds deadline) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    return s.idle.wait_for(lock, deadline, [&] { return s.timed.empty(); });
}

int RewardBasedVideoAd::loadRequestCount() const { return state_->loadRequests; }
int RewardBasedVideoAd::showCount() const { return state_->shows; }
int RewardBasedVideoAd::pendingLoadCount() const { return state_->undelivered; }
const std::string& RewardBasedVideoAd::lastAdUnitId() const { return state_->lastAdUnitId; }

void RewardBasedVideoAd::reset() {
    State& s = *state_;
    s.stopWorker();
    onAdLoaded.clear();
    onAdFailedToLoad.clear();
    onAdOpening.clear();
    onAdStarted.clear();
    onAdRewarded.clear();
    onAdClosed.clear();
    onAdLeavingApplication.clear();
    s.behaviour = Behaviour{};
    s.waitingOnTest.clear();
    s.undelivered = 0;
    s.loaded = false;
    s.showing = false;
    s.left = 0;
    s.length = 0;
    s.loadRequests = 0;
    s.shows = 0;
    s.lastAdUnitId.clear();
}

}  // namespace ef
