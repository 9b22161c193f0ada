/*
 * Checks what the device layer reports on a desktop and how calls meant for Android pass through a
 * replaceable bridge. By default the current bridge drops such calls; the recording one reports
 * itself as Android, runs posted tasks on a UI thread of its own and logs the calls made. The
 * current bridge, the overrides and the sleep setting are global, so tests undo what they change.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/device/AndroidBridge.hpp"
#include "platform/device/Device.hpp"
#include "platform/device/RecordingAndroidBridge.hpp"

namespace {

// The task may run after this function has returned, so the activity and text are captured by
// value. The bridge is captured by reference and must outlive its queued tasks.
void postToast(const std::string& text) {
    auto& bridge = ef::AndroidBridge::current();
    const auto activity = bridge.currentActivity();
    bridge.runOnUiThread(
        activity, [&bridge, activity, text] { bridge.showToast(bridge.applicationContext(activity), text); });
}

TEST(DeviceTest, DesktopDescribesItselfAndTakesOverrides) {
    EXPECT_FALSE(ef::Device::isAndroid());
    EXPECT_EQ(ef::Device::version(), EMBERFALL_VERSION);
    EXPECT_FALSE(ef::Device::model().empty());
    const std::string os = ef::Device::operatingSystem();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;

    ef::Device::overrideModel("Acme Rocket 3");
    ef::Device::overrideOperatingSystem("Android OS 9 / API-28");
    EXPECT_EQ(ef::Device::model(), "Acme Rocket 3");
    EXPECT_EQ(ef::Device::operatingSystem(), "Android OS 9 / API-28");
    // An empty optional lifts the override, so the real values show again here and in later tests.
    ef::Device::overrideModel(std::nullopt);
    ef::Device::overrideOperatingSystem(std::nullopt);
    EXPECT_EQ(ef::Device::operatingSystem(), os);
}

TEST(DeviceTest, NeverSleepKeepsTheScreenOn) {
    ef::Device::setSleepTimeout(ef::Device::kNeverSleep);
    EXPECT_TRUE(ef::Device::keepScreenOn());
    ef::Device::setSleepTimeout(ef::Device::kSystemSetting);
    EXPECT_FALSE(ef::Device::keepScreenOn());
}

TEST(DeviceTest, OffAndroidTheBridgeDropsEverything) {
    bool ran = false;
    auto& bridge = ef::AndroidBridge::current();
    EXPECT_FALSE(bridge.isAndroid());
    EXPECT_FALSE(bridge.currentActivity());
    // The task must be dropped, not kept for later: it refers to a local variable.
    bridge.runOnUiThread(bridge.currentActivity(), [&ran] { ran = true; });
    bridge.callQuitPlugin("com.example.Quit");
    EXPECT_FALSE(ran);
}

TEST(DeviceTest, RecordingBridgeShowsToastsInOrderOnItsUiThread) {
    ef::RecordingAndroidBridge bridge;
    ef::AndroidBridge::setCurrent(&bridge);
    EXPECT_TRUE(ef::Device::isAndroid());

    std::vector<std::thread::id> ranOn;
    // The vector is filled on the UI thread and read on this one, so it must not be touched until
    // drain has returned.
    bridge.runOnUiThread(bridge.currentActivity(), [&] { ranOn.push_back(std::this_thread::get_id()); });
    postToast("Check your internet connection & try again!");
    postToast("Video is not avilable,Try again!");
    // Called directly from the test's thread: it is logged as a call but must not count as a shown
    // toast, hence three calls and two toasts.
    bridge.showToast(ef::RecordingAndroidBridge::kApplicationContext, "off the UI thread");
    bridge.callQuitPlugin("com.example.QuitPlugin");
    bridge.drain();

    EXPECT_EQ(bridge.toasts(), (std::vector<std::string>{"Check your internet connection & try again!",
                                                         "Video is not avilable,Try again!"}));
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_NE(ranOn[0], std::this_thread::get_id());
    int toastCalls = 0;
    for (const auto& call : bridge.calls()) {
        if (call.name != "showToast") continue;
        ++toastCalls;
        EXPECT_EQ(call.onUiThread, call.argument != "off the UI thread") << call.argument;
    }
    EXPECT_EQ(toastCalls, 3);
    int quits = 0;
    for (const auto& call : bridge.calls())
        quits += call.name == "callQuitPlugin" && call.argument == "com.example.QuitPlugin";
    EXPECT_EQ(quits, 1);
}

TEST(DeviceTest, DestroyedRecordingBridgeLeavesTheNullOneInPlace) {
    {
        ef::RecordingAndroidBridge bridge;
        ef::AndroidBridge::setCurrent(&bridge);
        postToast("late");  // still runs before the bridge goes
    }
    // The bridge registered its own address, so its destructor has to unregister it or the current
    // bridge would point at a dead local.
    EXPECT_FALSE(ef::AndroidBridge::current().isAndroid());
}

}  // namespace
