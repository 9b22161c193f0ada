/*
 * Sets DisableGun active on every update and passes toasts and the quit request on to the
 * platform. On Android a toast travels from makeToast() to a task on the UI thread, which gets the
 * application context and shows it; elsewhere it goes straight to ef::Toast.
 */
#include "frontend/PowerGun.hpp"

#include "platform/core/Log.hpp"
#include "platform/device/Device.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/settings/Settings.hpp"
#include "platform/ui/Toast.hpp"

PowerGun* PowerGun::instance = nullptr;

void PowerGun::awake() { instance = this; }

void PowerGun::onDestroy() {
    // An older component that dies after a newer one woke must not clear the newer one's pointer.
    if (instance == this) instance = nullptr;
}

void PowerGun::update() {
    // Repeated every frame, so hiding the object elsewhere lasts only until the next update.
    if (DisableGun) DisableGun->setActive(true);
}

void PowerGun::makeToast(const std::string& msg) {
    if (!ef::Device::isAndroid()) {
        ef::Toast::show(msg);  // the game's own toast where the system has none
        return;
    }
    showToastOnUiThread(msg);
}

void PowerGun::showToastOnUiThread(const std::string& text) {
    // The task captures the bridge as a bare pointer, so the bridge has to outlive it.
    ef::AndroidBridge* bridge = &ef::AndroidBridge::current();
    currentActivity = bridge->currentActivity();
    toastString = text;
    // The task takes its own copies: the UI thread never reads this component's fields.
    bridge->runOnUiThread(currentActivity, [bridge, activity = currentActivity, shownText = toastString] {
        showToast(bridge, activity, shownText);
    });
}

void PowerGun::showToast(ef::AndroidBridge* bridge, ef::AndroidBridge::Object activity,
                         const std::string& text) {
    ef::Log::write("Running on UI thread");
    const ef::AndroidBridge::Object context = bridge->applicationContext(activity);
    bridge->showToast(context, text);
}

void PowerGun::QuitApplication() {
    ef::AndroidBridge::current().callQuitPlugin(ef::Settings::current().quitPluginClass);
    ef::Log::write("Working............");
}
