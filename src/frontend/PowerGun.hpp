#pragma once
#include <string>

#include "platform/device/AndroidBridge.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class SceneObject;
}

// Keeps the shop page's rifle display shown, and offers the Android toast and the quit plug-in
// call to the menu's controls. Off Android the toast does nothing.
class PowerGun : public ef::ComponentOf<PowerGun> {
  public:
    static PowerGun* instance;
    ef::Ref<ef::SceneObject> DisableGun;
    std::string toastString;

    void awake() override;
    void update() override;
    void onDestroy() override;

    void makeToast(const std::string& msg);
    void QuitApplication();

  private:
    void showToastOnUiThread(const std::string& text);
    // Runs on the Android UI thread with what was handed over when the toast was posted, so a
    // later toast (or this component dying) cannot change what it shows.
    static void showToast(ef::AndroidBridge* bridge, ef::AndroidBridge::Object activity,
                          const std::string& text);

    ef::AndroidBridge::Object currentActivity;
};
