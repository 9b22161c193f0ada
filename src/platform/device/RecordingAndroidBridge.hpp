#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/AndroidBridge.hpp"

namespace ef {

// An Android bridge for tests: reports isAndroid() true, records every call, and runs posted
// tasks in order on a worker thread of its own that stands in for the Android UI thread.
class RecordingAndroidBridge final : public AndroidBridge {
  public:
    struct Call {
        std::string name;      // "currentActivity", "runOnUiThread", "getApplicationContext",
                               // "showToast", "callQuitPlugin"
        std::string argument;  // toast text, plug-in class name; empty otherwise
        bool onUiThread = false;
    };

    static constexpr Object kActivity{1};
    static constexpr Object kApplicationContext{2};

    RecordingAndroidBridge();
    ~RecordingAndroidBridge() override;  // runs what is still queued, then stops the UI thread
    RecordingAndroidBridge(const RecordingAndroidBridge&) = delete;
    RecordingAndroidBridge& operator=(const RecordingAndroidBridge&) = delete;

    bool isAndroid() const override { return true; }
    Object currentActivity() override;
    void runOnUiThread(Object activity, std::function<void()> task) override;
    Object applicationContext(Object activity) override;
    void showToast(Object context, const std::string& text) override;
    void callQuitPlugin(const std::string& className) override;

    // Waits until every task posted so far has run.
    void drain();
    bool isUiThread() const { return std::this_thread::get_id() == uiThread_.get_id(); }

    std::vector<Call> calls() const;
    // Texts of the toasts shown from the UI thread with the application context, in order.
    std::vector<std::string> toasts() const;
    void clear();

  private:
    void record(std::string name, std::string argument = {});
    void runUiThread();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<Call> calls_;
    std::vector<std::string> toasts_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread uiThread_;
};

}  // namespace ef
