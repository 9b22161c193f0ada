#pragma once
#include <optional>
#include <string>

namespace ef {

// Device and application information, and the screen's sleep setting.
class Device {
  public:
    static constexpr int kNeverSleep = -1;     // the screen never dims or locks while the game runs
    static constexpr int kSystemSetting = -2;  // the device's own timeout

    // "<maker> <product>", e.g. "LENOVO 20XW0055GE"; on the desktop from the firmware's DMI table.
    static std::string model();
    // "<kernel> <release> / <distribution>"; the part before the first "/" names the system.
    static std::string operatingSystem();
    static std::string productName();
    static std::string version();
    // The game's own package identifier (setting `appIdentifier`).
    static std::string applicationIdentifier();
    // True when the current Android bridge is a real (or recording) one.
    static bool isAndroid();

    static void setSleepTimeout(int timeout);
    static int sleepTimeout();
    // The player reads this each frame and keeps the screen saver off while it holds.
    static bool keepScreenOn() { return sleepTimeout() == kNeverSleep; }

    // Tests: fixed answers; std::nullopt returns to the system's.
    static void overrideModel(std::optional<std::string> model);
    static void overrideOperatingSystem(std::optional<std::string> description);
};

}  // namespace ef
