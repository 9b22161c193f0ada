#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace ef {

// The calls the game makes into the Android runtime. Off Android the current bridge does nothing
// and reports isAndroid() false; tests install a RecordingAndroidBridge.
//
// A long toast, as the game posts it:
//   auto& bridge = AndroidBridge::current();
//   auto activity = bridge.currentActivity();
//   bridge.runOnUiThread(activity, [&bridge, activity, text] {
//       bridge.showToast(bridge.applicationContext(activity), text);
//   });
class AndroidBridge {
  public:
    // A handle on a Java object (activity, context); 0 is null.
    struct Object {
        std::uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
        friend bool operator==(Object, Object) = default;
    };

    virtual ~AndroidBridge() = default;

    virtual bool isAndroid() const = 0;
    // The engine's Android player class's static currentActivity.
    virtual Object currentActivity() = 0;
    // activity.runOnUiThread(task): the task runs later, on the Android UI thread, in posting order.
    virtual void runOnUiThread(Object activity, std::function<void()> task) = 0;
    // activity.getApplicationContext()
    virtual Object applicationContext(Object activity) = 0;
    // Toast.makeText(context, new java.lang.String(text), Toast.LENGTH_LONG).show(); UI thread only.
    virtual void showToast(Object context, const std::string& text) = 0;
    // <className>.Instance().AN_Exit(): the quit plug-in closes the application.
    virtual void callQuitPlugin(const std::string& className) = 0;

    static AndroidBridge& current();
    // Not owned; nullptr restores the bridge that does nothing.
    static void setCurrent(AndroidBridge* bridge);
};

}  // namespace ef
