/*
 * Records the game's calls in one SdkState, which the query methods read back and reset() replaces
 * with a fresh one.
 */
#include "platform/outside/AdvertisingSdk.hpp"

#include "platform/core/Log.hpp"

namespace ef {
namespace {

struct SdkState {
    std::string appId;
    int initializeCount = 0;
    bool muted = false;
    int setMutedCount = 0;
};

SdkState& state() {
    static SdkState s;
    return s;
}

}  // namespace

void AdvertisingSdk::initialize(const std::string& appId) {
    SdkState& s = state();
    ++s.initializeCount;
    // The counter also serves as the initialised flag. The first call raises it to 1 and stores
    // appId; a second raises it to 2 and returns, keeping the first identifier.
    if (s.initializeCount > 1) {
        Log::write("Advertising SDK: already initialised");
        return;
    }
    s.appId = appId;
    // The identifier is not secret, but the log has no need of it.
    Log::write(appId.empty() ? "Advertising SDK: initialised without an application identifier"
                             : "Advertising SDK: initialised");
}

bool AdvertisingSdk::initialized() { return state().initializeCount > 0; }

const std::string& AdvertisingSdk::appId() { return state().appId; }

int AdvertisingSdk::initializeCount() { return state().initializeCount; }

void AdvertisingSdk::setMuted(bool muted) {
    SdkState& s = state();
    s.muted = muted;
    // Counts calls, not changes: muting twice adds 2.
    ++s.setMutedCount;
}

bool AdvertisingSdk::muted() { return state().muted; }

int AdvertisingSdk::setMutedCount() { return state().setMutedCount; }

void AdvertisingSdk::reset() {
    state() = SdkState{};
    RewardBasedVideoAd::instance().reset();
}

}  // namespace ef
