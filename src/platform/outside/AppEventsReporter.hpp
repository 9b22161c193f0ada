#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ef {

// The app-events reporter (desktop stand-in): each reported event is appended as one JSON line
// to "app_events.jsonl" in the data path. Main thread only.
class AppEventsReporter {
  public:
    static constexpr const char* kFileName = "app_events.jsonl";
    static constexpr std::string_view kActivateAppEvent = "activateApp";

    static bool isInitialized();
    // Completes at once; `onInitialized` runs before this returns.
    static void init(const std::function<void()>& onInitialized);
    // The application was opened (launch, or back from the background).
    static void activateApp();
    static void logAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const std::map<std::string, std::string>& parameters);

    static void reset();  // tests: not initialised again
};

}  // namespace ef
