/*
 * Sets up and undoes the process-wide state of a match benchmark: prepare clears the preferences
 * before writing its own, which a later reset would lose, and open registers the build list before
 * loading scene 1 from it.
 */
#include "BenchGame.hpp"

#include "match/PrefKeys.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "scenes/BuildList.hpp"

void BenchGame::prepare(std::uint64_t seed) {
    ef::Log::setEnabled(false);
    ef::PreferencesStore::resetShared();
    ef::Prefs::setInt(PrefKeys::SC, 1);
    ef::Prefs::setInt(PrefKeys::ATM, 1);
    ef::Random::seed(seed);
}

void BenchGame::open(ef::Engine& engine) {
    registerBuildList(engine.scenes());
    engine.scenes().loadNow(1);
}

void BenchGame::restore() {
    ef::PreferencesStore::resetShared();
    ef::Log::setEnabled(true);
}
