/*
 * Records bridge calls and runs posted tasks one by one on a worker thread. Callers push to a
 * queue under the mutex and wake the worker, which reports back through a second condition once
 * the queue is empty. Calls, toasts, queue and flags share that one mutex.
 */
#include "platform/device/RecordingAndroidBridge.hpp"

namespace ef {

// The thread is declared last in the class, so the mutex, conditions and queue exist before it
// starts using them.
RecordingAndroidBridge::RecordingAndroidBridge() : uiThread_([this] { runUiThread(); }) {}

RecordingAndroidBridge::~RecordingAndroidBridge() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    uiThread_.join();
    // Uninstalls itself only if still current, so a bridge installed later stays in place.
    if (&current() == this) setCurrent(nullptr);
}

AndroidBridge::Object RecordingAndroidBridge::currentActivity() {
    record("currentActivity");
    return kActivity;
}

void RecordingAndroidBridge::runOnUiThread(Object activity, std::function<void()> task) {
    record("runOnUiThread");
    // The call is recorded even when the task is dropped for a wrong activity or an empty
    // function.
    if (activity != kActivity || !task) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_all();
}

AndroidBridge::Object RecordingAndroidBridge::applicationContext(Object activity) {
    record("getApplicationContext");
    return activity == kActivity ? kApplicationContext : Object{};
}

void RecordingAndroidBridge::showToast(Object context, const std::string& text) {
    record("showToast", text);
    if (context == kApplicationContext && isUiThread()) {
        std::lock_guard lock(mutex_);
        toasts_.push_back(text);
    }
}

void RecordingAndroidBridge::callQuitPlugin(const std::string& className) {
    record("callQuitPlugin", className);
}

void RecordingAndroidBridge::drain() {
    std::unique_lock lock(mutex_);
    // busy_ covers the task already taken off the queue but still running. A task must not call
    // this itself: it would wait for its own end.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::vector<RecordingAndroidBridge::Call> RecordingAndroidBridge::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> RecordingAndroidBridge::toasts() const {
    std::lock_guard lock(mutex_);
    return toasts_;
}

void RecordingAndroidBridge::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    toasts_.clear();
}

void RecordingAndroidBridge::record(std::string name, std::string argument) {
    const bool ui = isUiThread();
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(name), std::move(argument), ui});
}

void RecordingAndroidBridge::runUiThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping is honoured only once the queue is empty, so tasks queued before destruction
        // still run.
        if (queue_.empty()) return;  // stopping with nothing left to run
        auto task = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Tasks run unlocked because they call back into the bridge, and record() takes the same
        // mutex.
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace ef
