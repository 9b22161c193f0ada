/*
 * Checks that a forced reachability overrides the probed one and decides isOnline until it is
 * cleared.
 */
#include <gtest/gtest.h>

#include "platform/net/Network.hpp"

namespace {

TEST(NetNetworkTest, ForcedReachabilityWinsUntilCleared) {
    using ef::Reachability;
    for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrier,
                           Reachability::ReachableViaLocalArea}) {
        ef::Network::forceReachability(r);
        EXPECT_EQ(ef::Network::reachability(), r);
        EXPECT_EQ(ef::Network::isOnline(), r != Reachability::NotReachable);
    }
    // The forced value is not tied to this test, so clearing it also leaves later tests on the
    // probe.
    ef::Network::forceReachability(std::nullopt);
    EXPECT_FALSE(ef::Network::forcedReachability().has_value());
    const Reachability probed = ef::Network::reachability();
    EXPECT_NE(probed, Reachability::ReachableViaCarrier);  // the desktop has no carrier network
}

}  // namespace
