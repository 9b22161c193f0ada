/*
 * Tells whether the machine has a network by walking its interface list, unless a forced value,
 * kept in one atomic so that it needs no lock, answers first.
 */
#include "platform/net/Network.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace ef {
namespace {
// -1: not forced; otherwise the forced value.
std::atomic<int> gForced{-1};
}  // namespace

Reachability Network::reachability() {
    if (const int forced = gForced.load(); forced >= 0) return static_cast<Reachability>(forced);
    ifaddrs* list = nullptr;
    // A list that cannot be read counts as no network.
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    bool up = false;
    for (const ifaddrs* it = list; it != nullptr && !up; it = it->ifa_next) {
        // An interface can be listed without an address, and then there is no family to read.
        if (it->ifa_addr == nullptr) continue;
        const int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = it->ifa_flags;
        // The first match ends the loop through its !up condition.
        up = (flags & IFF_UP) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    freeifaddrs(list);
    return up ? Reachability::ReachableViaLocalArea : Reachability::NotReachable;
}

void Network::forceReachability(std::optional<Reachability> forced) {
    gForced.store(forced ? static_cast<int>(*forced) : -1);
}

std::optional<Reachability> Network::forcedReachability() {
    const int forced = gForced.load();
    if (forced < 0) return std::nullopt;
    return static_cast<Reachability>(forced);
}

}  // namespace ef
