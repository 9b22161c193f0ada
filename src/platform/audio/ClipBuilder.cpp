/*
 * Feeds clips to one background thread through a queue guarded by a mutex. offer() adds to the
 * queue at any time, and startBackground() starts the thread that drains it, so clips offered
 * earlier are built then. The queue holds weak references and does not keep a clip alive.
 */
#include "platform/audio/ClipBuilder.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClip.hpp"

namespace ef {

namespace {

struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::weak_ptr<const AudioClip>> queue;
    std::thread thread;
    bool started = false;
    bool stopping = false;

    // The flag is set under the mutex so the thread cannot miss it between testing its condition
    // and going to sleep. The join waits for a build in progress; clips still queued are dropped.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            // Takes shared ownership for the length of the build; a clip whose owners are gone
            // gives null and is skipped.
            std::shared_ptr<const AudioClip> clip = queue.front().lock();
            queue.pop_front();
            if (!clip) continue;
            // Building happens outside the lock, so offer() does not wait for it.
            lock.unlock();
            clip->build();
            // This may be the last owner, so the clip is let go before the lock is taken again and
            // its destructor does not run under the mutex.
            clip.reset();
            lock.lock();
        }
    }
};

std::atomic<bool> gDevice{false};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

void ClipBuilder::offer(const std::shared_ptr<const AudioClip>& clip) {
    Worker& w = worker();
    {
        std::lock_guard lock(w.mutex);
        // Kept for a device that may come; without one the clip is made when first played.
        w.queue.push_back(clip);
    }
    w.wake.notify_one();
}

void ClipBuilder::startBackground() {
    Worker& w = worker();
    std::lock_guard lock(w.mutex);
    if (w.started) return;
    w.started = true;
    gDevice.store(true, std::memory_order_release);
    try {
        w.thread = std::thread([&w] { w.run(); });
    } catch (const std::system_error&) {
        // No thread to spare: clips are made when first played.
        w.started = false;
    }
}

bool ClipBuilder::deviceThere() { return gDevice.load(std::memory_order_acquire); }

}  // namespace ef
