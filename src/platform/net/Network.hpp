#pragma once
#include <optional>

namespace ef {

enum class Reachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// Whether the device has a network at all; nothing is sent to find out.
class Network {
  public:
    // Desktop: any non-loopback interface that is up with an address counts as local area.
    static Reachability reachability();
    static bool isOnline() { return reachability() != Reachability::NotReachable; }
    // `--offline` / `--online`; std::nullopt asks the system again.
    static void forceReachability(std::optional<Reachability> forced);
    static std::optional<Reachability> forcedReachability();
};

}  // namespace ef
