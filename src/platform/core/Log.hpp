#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ef {

// The engine log. Thread-safe: lines may come from workers (push client, SDK stand-ins).
// Output can be switched off for the whole run; the last lines are kept anyway so a state
// dump can show what was said after the switch.
class Log {
  public:
    static void write(std::string_view line);
    static void setEnabled(bool on);
    static bool enabled();
    // Where enabled output goes; default is stderr. Pass an empty function to restore it.
    static void setSink(std::function<void(std::string_view)> sink);
    static std::vector<std::string> recent();  // oldest first, at most kKeep lines
    static void clearRecent();
    static constexpr std::size_t kKeep = 200;
};

}  // namespace ef
