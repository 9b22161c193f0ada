#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/PrefKeys.hpp"
#include "match/SceneIndices.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/BuildList.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"
#include "support/SceneFixture.hpp"

// The real game scene from the build list, on fresh preferences with the sound on and the story
// seen, and the look controller steady (no aim noise).
class GameScenario : public SceneFixture {
  protected:
    ~GameScenario() override { ef::PreferencesStore::resetShared(); }

    // The first attack movie plays on a device that has not seen it.
    void loadGame(bool attackMovieSeen = true) {
        ef::PreferencesStore::resetShared();
        ef::Log::clearRecent();
        ef::Prefs::setInt(PrefKeys::SC, 1);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        if (attackMovieSeen) ef::Prefs::setInt(PrefKeys::ATM, 1);
        registerBuildList(engine.scenes());
        engine.scenes().loadNow(SceneIndex::Game);
        stepFrames(1);
        ASSERT_NE(GameManager::instance, nullptr);
        ASSERT_NE(GameUI::instance, nullptr);
        ASSERT_NE(Gun::instance, nullptr);
        look = scene().findObjectOfType<FPSController>();
        ASSERT_NE(look, nullptr);
        look->Noise = false;
    }

    GameManager& gm() { return *GameManager::instance; }
    GameUI& ui() { return *GameUI::instance; }
    ef::Camera& eyes() { return *Gun::instance->NormalCamera; }
    bool tap(const char* name) {
        ef::Button* b = ef::ui::findButton(scene(), name);
        return b && b->click();
    }
    static bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeInHierarchy(); }

    // Turns the look controller until the centre of the view points at `p`.
    void aimAt(const ef::Vector3& p) {
        for (int round = 0; round < 4; ++round) {
            const ef::Vector3 d = p - eyes().transform().position();
            look->rotationX = look->rotationXtemp = std::atan2(d.x, d.z) * ef::Math::kRad2Deg;
            look->rotationY = look->rotationYtemp =
                std::atan2(d.y, std::hypot(d.x, d.z)) * ef::Math::kRad2Deg;
            stepFrames(20);
        }
    }

    FPSController* look = nullptr;
};
