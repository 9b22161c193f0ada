/*
 * Plays the part of a rewarded-video player with a queue of events and a countdown. loadAd()
 * settles a load's outcome and parks it, either until its due time or until
 * completePendingLoads(). dispatchPending() queues the loads that are due, advances the playing
 * video, then calls the subscribers. show() and close() change the playing state at once but leave
 * their events in the queue, so subscribers hear of them only from dispatchPending().
 */
#include "platform/outside/RewardBasedVideoAd.hpp"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/net/Network.hpp"
#include "platform/outside/AdvertisingSdk.hpp"
#include "platform/outside/RewardedVideoPump.hpp"
#include "platform/time/Time.hpp"

namespace ef {

namespace {
enum class EventKind { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeavingApplication };

struct QueuedEvent {
    EventKind kind;
    std::string message;  // failure text
};

struct TimedLoad {
    double due;  // engine real time (unscaled): a headless run's fixed clock decides the outcome
    bool success;
    std::string message;
};
}  // namespace

struct RewardBasedVideoAd::State {
    // Events may be queued from any thread; the rest is the main thread's.
    mutable std::mutex mutex;
    std::deque<QueuedEvent> queue;
    std::vector<TimedLoad> timed;

    Behaviour behaviour;
    // Loads parked here ignore their due time; only completePendingLoads() or reset() removes
    // them.
    std::deque<TimedLoad> waitingOnTest;
    int undelivered = 0;  // loads whose loaded/failed event is not delivered yet
    // Set when the loaded event is delivered, not when the load's time is up.
    bool loaded = false;
    bool showing = false;
    float left = 0;
    // Kept after a video ends, so videoSeconds() goes on giving the length of the last one shown.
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
            // Undoes the two steps above in reverse order: running again first, then focused.
            e->postApplicationPause(false);
            e->postApplicationFocus(true);
        }
    }

    void push(EventKind kind, std::string message = {}) {
        // The mutex is not recursive, so callers must not hold it.
        std::lock_guard lock(mutex);
        queue.push_back({kind, std::move(message)});
    }

    // Loads whose time has come end now, in the order they were due.
    void completeDueLoads() {
        const double now = Time::unscaledTime();
        // Stable, so loads due at the same moment keep their request order.
        std::stable_sort(timed.begin(), timed.end(),
                         [](const TimedLoad& x, const TimedLoad& y) { return x.due < y.due; });
        std::size_t done = 0;
        // The small tolerance absorbs rounding in the clock: a load due at 2.0 still ends in a
        // frame whose time reads 1.9999999999 instead of waiting for the next one.
        while (done < timed.size() && timed[done].due <= now + 1e-9) {
            push(timed[done].success ? EventKind::Loaded : EventKind::FailedToLoad, timed[done].message);
            ++done;
        }
        timed.erase(timed.begin(), timed.begin() + static_cast<std::ptrdiff_t>(done));
    }

    void clearQueues() {
        timed.clear();
        std::lock_guard lock(mutex);
        queue.clear();
    }
};

RewardBasedVideoAd::RewardBasedVideoAd() : state_(new State) {}

RewardBasedVideoAd::~RewardBasedVideoAd() { delete state_; }

RewardBasedVideoAd& RewardBasedVideoAd::instance() {
    static RewardBasedVideoAd ad;
    return ad;
}

void RewardBasedVideoAd::loadAd(const AdRequest& /*request*/, const std::string& adUnitId) {
    State& s = *state_;
    // Events are delivered from the pump's frame call, so it is requested before anything is
    // queued.
    RewardedVideoPump::ensure();
    ++s.loadRequests;
    ++s.undelivered;
    s.lastAdUnitId = adUnitId;
    if (!AdvertisingSdk::initialized()) Log::write("Rewarded video: load before the SDK was initialised");

    // The outcome is settled here; only its delivery waits for the engine clock.
    TimedLoad load{Time::unscaledTime() + std::max(0.0f, s.behaviour.loadSeconds), true, {}};
    // The first matching reason wins: an empty ad unit hides being offline, and being offline
    // hides the configured failure. Each keeps the due time, so failures take as long to arrive as
    // successes.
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
    s.timed.push_back(load);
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
    // A load is good for one showing; the next show() needs another loaded event first.
    s.loaded = false;
    ++s.shows;
    s.length = std::max(0.0f, s.behaviour.videoSeconds);
    s.push(EventKind::Opening);
    s.push(EventKind::Started);
    s.cover(true);
    // A video of no length queues its whole sequence here and never counts as showing, so
    // dispatchPending() has no countdown to run. Negative lengths were raised to 0 above and end
    // up here too.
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
    // Also keeps a second close(), or one after the natural end, from queuing another closed
    // event.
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
    // Runs before the countdown, so loads that fall due in the frame where a video ends are
    // announced ahead of its reward.
    s.completeDueLoads();
    if (s.showing) {
        s.left -= realDt;
        // The frame that crosses zero ends the video: with 0.01 s left and a step of 0.016 s,
        // `left` becomes negative and is set back to 0.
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
            // Takes the whole batch and frees the lock before calling handlers. A handler that
            // calls show() or close() pushes to the queue, which would deadlock if the lock were
            // still held; its events form the next round.
            events.swap(s.queue);
        }
        // The usual way out. Events still queued after the sixteenth round wait for the next call.
        if (events.empty()) return;
        for (const QueuedEvent& e : events) {
            switch (e.kind) {
                case EventKind::Loaded:
                    // Lowered at delivery and before the event, so a handler reading
                    // pendingLoadCount() no longer finds its own load in it.
                    --s.undelivered;
                    // Must precede the event, because a handler may call show() straight away and
                    // that needs the flag.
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
    // Only queues the outcomes; subscribers hear them at the next dispatchPending(). With
    // `success` true, loads that were already settled as failures still fail.
    while (!s.waitingOnTest.empty()) {
        TimedLoad load = s.waitingOnTest.front();
        s.waitingOnTest.pop_front();
        // A load the SDK already knew would fail keeps its own reason.
        if (load.success && !success) load = {load.due, false, failureMessage};
        s.push(load.success ? EventKind::Loaded : EventKind::FailedToLoad, load.message);
    }
}

int RewardBasedVideoAd::loadRequestCount() const { return state_->loadRequests; }
int RewardBasedVideoAd::showCount() const { return state_->shows; }
int RewardBasedVideoAd::pendingLoadCount() const { return state_->undelivered; }
const std::string& RewardBasedVideoAd::lastAdUnitId() const { return state_->lastAdUnitId; }

void RewardBasedVideoAd::reset() {
    State& s = *state_;
    s.clearQueues();
    onAdLoaded.clear();
    onAdFailedToLoad.clear();
    onAdOpening.clear();
    onAdStarted.clear();
    onAdRewarded.clear();
    onAdClosed.clear();
    onAdLeavingApplication.clear();
    s.behaviour = Behaviour{};
    s.waitingOnTest.clear();
    // Normally falls only on delivery. The loads dropped above will never be delivered, so without
    // this they would be counted as pending for good.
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
