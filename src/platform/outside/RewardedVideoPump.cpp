/*
 * Ties the rewarded video to the engine's frame loop, passing on the unscaled frame time so that
 * game time scaling leaves it unaffected.
 */
#include "platform/outside/RewardedVideoPump.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/outside/RewardBasedVideoAd.hpp"
#include "platform/time/Time.hpp"

namespace ef {

void RewardedVideoPump::afterTick() {
    RewardBasedVideoAd::instance().dispatchPending(Time::unscaledDeltaTime());
}

void RewardedVideoPump::ensure() {
    if (Engine* e = Engine::currentOrNull()) e->system<RewardedVideoPump>();
}

}  // namespace ef
