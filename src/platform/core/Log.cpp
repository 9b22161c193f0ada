/*
 * Writes log lines to a sink or stderr and keeps the latest ones in memory. All access goes
 * through one mutex-guarded state, created on first use.
 */
#include "platform/core/Log.hpp"

#include <cstdio>
#include <deque>
#include <mutex>

namespace ef {
namespace {
struct LogState {
    std::mutex mutex;
    bool enabled = true;
    std::function<void(std::string_view)> sink;
    std::deque<std::string> recent;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::write(std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Stored before the enabled check, so recent() also holds lines that were never output. The
    // 201st line pushes out the first.
    s.recent.emplace_back(line);
    if (s.recent.size() > kKeep) s.recent.pop_front();
    if (!s.enabled) return;
    if (s.sink) {
        // The sink runs with the mutex held, so it must not call back into Log.
        s.sink(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void Log::setEnabled(bool on) {
    std::lock_guard lock(state().mutex);
    state().enabled = on;
}

bool Log::enabled() {
    std::lock_guard lock(state().mutex);
    return state().enabled;
}

void Log::setSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

std::vector<std::string> Log::recent() {
    std::lock_guard lock(state().mutex);
    return {state().recent.begin(), state().recent.end()};
}

void Log::clearRecent() {
    std::lock_guard lock(state().mutex);
    state().recent.clear();
}

}  // namespace ef
