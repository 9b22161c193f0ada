/*
 * Checks the component that keeps the rifle display shown, posts Android toasts and calls the quit
 * plugin. The tests put a recording bridge in the place of the platform's, call the component, and
 * compare the recorded calls in order and by thread. A toast is posted to the UI thread, so its
 * later half is recorded once the bridge is drained, while the quit call is there at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/PowerGun.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/RecordingAndroidBridge.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/settings/Settings.hpp"
#include "support/SceneFixture.hpp"

namespace {

using Call = ef::RecordingAndroidBridge::Call;

// Compares whole lines, so a longer line that merely contains the text does not count.
bool logged(std::string_view line) {
    const auto lines = ef::Log::recent();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class PowerGunTest : public SceneFixture {
  protected:
    PowerGunTest() {
        ef::Log::clearRecent();
        ef::Scene& s = emptyScene();
        display = &s.createObject("RifleDisplay");
        ef::SceneObject& page = s.createObject("ShopPage");
        gun = &page.addComponent<PowerGun>();
        gun->DisableGun = display;
    }
    ~PowerGunTest() override {
        // The bridges are locals of the tests, so the global pointer to them must not stay set
        // once a test is over.
        ef::AndroidBridge::setCurrent(nullptr);
        ef::Settings::resetToBuiltIn();
    }

    ef::SceneObject* display = nullptr;
    PowerGun* gun = nullptr;
};

TEST_F(PowerGunTest, RegistersAndKeepsTheRifleDisplayShown) {
    EXPECT_EQ(PowerGun::instance, gun);
    display->setActive(false);
    stepFrames(1);
    EXPECT_TRUE(display->activeSelf());
}

TEST_F(PowerGunTest, ToastOnAndroidMakesTheExactCallsWithTheUiThreadPart) {
    ef::RecordingAndroidBridge bridge;
    ef::AndroidBridge::setCurrent(&bridge);
    gun->makeToast("The dragons are back");
    // Runs the work that was posted to the UI thread; the last two calls below come from it.
    bridge.drain();
    const std::vector<Call> calls = bridge.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "currentActivity");
    EXPECT_FALSE(calls[0].onUiThread);
    EXPECT_EQ(calls[1].name, "runOnUiThread");
    EXPECT_FALSE(calls[1].onUiThread);
    EXPECT_EQ(calls[2].name, "getApplicationContext");
    EXPECT_TRUE(calls[2].onUiThread);
    EXPECT_EQ(calls[3].name, "showToast");
    EXPECT_EQ(calls[3].argument, "The dragons are back");
    EXPECT_TRUE(calls[3].onUiThread);
    EXPECT_EQ(bridge.toasts(), std::vector<std::string>{"The dragons are back"});
    EXPECT_EQ(gun->toastString, "The dragons are back");
    EXPECT_TRUE(logged("Running on UI thread"));
}

TEST_F(PowerGunTest, EachPostedToastShowsItsOwnTextEvenIfTheComponentGoes) {
    ef::RecordingAndroidBridge bridge;
    ef::AndroidBridge::setCurrent(&bridge);
    gun->makeToast("first");
    gun->makeToast("second");
    // Nothing has been drained yet, so both toasts are still waiting when the component goes. By
    // then toastString has also been overwritten by the second text, so each posted toast must
    // carry its own copy.
    ef::destroy(gun->object());
    stepFrames(1);
    bridge.drain();
    EXPECT_EQ(bridge.toasts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(PowerGun::instance, nullptr);
}

TEST_F(PowerGunTest, ToastOffAndroidDoesNothing) {
    ef::RecordingAndroidBridge bridge;  // made, but the game runs on the bridge that does nothing
    // No bridge was set as current, so the posted part does not run and its log line is missing
    // too.
    gun->makeToast("nobody sees this");
    bridge.drain();
    EXPECT_TRUE(bridge.calls().empty());
    EXPECT_FALSE(logged("Running on UI thread"));
}

TEST_F(PowerGunTest, QuitCallsThePluginNamedInTheSettings) {
    // Changes one field in a copy of the current settings, so the others stay as they were; the
    // destructor restores the built-in ones.
    ef::Settings settings = ef::Settings::current();
    settings.quitPluginClass = "com.example.quit.Exit";
    ef::Settings::setCurrent(settings);
    ef::RecordingAndroidBridge bridge;
    ef::AndroidBridge::setCurrent(&bridge);
    gun->QuitApplication();
    const std::vector<Call> calls = bridge.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "callQuitPlugin");
    EXPECT_EQ(calls[0].argument, "com.example.quit.Exit");
    EXPECT_TRUE(logged("Working............"));
}

}  // namespace
