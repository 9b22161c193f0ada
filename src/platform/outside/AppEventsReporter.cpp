/*
 * Appends events as JSON lines to a file that is opened anew for each event, and drops events that
 * arrive before init() has set the one shared flag.
 */
#include "platform/outside/AppEventsReporter.hpp"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/storage/DataPath.hpp"

namespace ef {

namespace {
bool gInitialized = false;

void append(const nlohmann::json& line) {
    const auto file = DataPath::get() / AppEventsReporter::kFileName;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // Invalid UTF-8 in a name or parameter is replaced; the default handling would throw from
    // dump().
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Pushes the buffered text out first, so that a failed write shows in the test below.
    out.flush();
    if (!out) Log::write("App events: could not append to " + file.string());
}

long long unixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

bool AppEventsReporter::isInitialized() { return gInitialized; }

void AppEventsReporter::init(const std::function<void()>& onInitialized) {
    // Set before the callback runs, so events reported from inside it are accepted.
    gInitialized = true;
    if (onInitialized) onInitialized();
}

void AppEventsReporter::activateApp() {
    if (!gInitialized) {
        Log::write("App events: activation before the reporter was initialised; dropped");
        return;
    }
    append({{"event", kActivateAppEvent}, {"time", unixMillis()}});
}

void AppEventsReporter::logAppEvent(std::string_view name, std::optional<float> valueToSum,
                                    const std::map<std::string, std::string>& parameters) {
    if (!gInitialized) {
        Log::write("App events: event before the reporter was initialised; dropped");
        return;
    }
    nlohmann::json line = {{"event", name}, {"parameters", parameters}, {"time", unixMillis()}};
    // The key is left out when there is no value, which keeps a missing value distinct from 0.
    if (valueToSum) line["valueToSum"] = *valueToSum;
    append(line);
}

void AppEventsReporter::reset() { gInitialized = false; }

}  // namespace ef
