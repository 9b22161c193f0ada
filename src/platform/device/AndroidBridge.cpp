/*
 * Holds the process-wide bridge to Android and falls back to one that does nothing. Callers always
 * get a usable reference from current(), so they need no null check.
 */
#include "platform/device/AndroidBridge.hpp"

#include <atomic>

namespace ef {
namespace {

// Off Android: every call is a no-op and posted tasks are dropped.
class NullBridge final : public AndroidBridge {
  public:
    bool isAndroid() const override { return false; }
    Object currentActivity() override { return {}; }
    void runOnUiThread(Object, std::function<void()>) override {}
    Object applicationContext(Object) override { return {}; }
    void showToast(Object, const std::string&) override {}
    void callQuitPlugin(const std::string&) override {}
};

NullBridge gNull;
// Not owned: an installed bridge must outlive its use or be replaced first.
std::atomic<AndroidBridge*> gCurrent{nullptr};

}  // namespace

AndroidBridge& AndroidBridge::current() {
    AndroidBridge* bridge = gCurrent.load();
    return bridge != nullptr ? *bridge : gNull;
}

void AndroidBridge::setCurrent(AndroidBridge* bridge) { gCurrent.store(bridge); }

}  // namespace ef
