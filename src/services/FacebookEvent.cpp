/*
 * Both waking and every return from pause lead to activate(), which reports at once when the
 * reporter is initialized and otherwise from the callback of its initialization. LogEvent goes its
 * own way, sending a test event without checking for that.
 */
#include "services/FacebookEvent.hpp"

#include <ctime>
#include <map>

#include "platform/outside/AppEventsReporter.hpp"

void FacebookEvent::awake() { activate(); }

void FacebookEvent::onApplicationPause(bool pauseStatus) {
    if (!pauseStatus) activate();
}

void FacebookEvent::activate() {
    if (ef::AppEventsReporter::isInitialized()) {
        ef::AppEventsReporter::activateApp();
    } else {
        ef::AppEventsReporter::init([] { ef::AppEventsReporter::activateApp(); });
    }
}

void FacebookEvent::LogEvent() {
    // The local date and time in the platform's own default form.
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, where plain localtime would hand out a shared static
    // one.
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%c", &local);
    LogTestingAppEvent("Log Event", text, 10);
}

void FacebookEvent::LogTestingAppEvent(const std::string& loggedIn, const std::string& time,
                                       double valToSum) {
    const std::map<std::string, std::string> parameters{{"TestEvent", loggedIn}, {"Time", time}};
    ef::AppEventsReporter::logAppEvent("TestingAppEvent", static_cast<float>(valToSum), parameters);
}
