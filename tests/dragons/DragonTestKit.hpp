/*
 * Common ground for the dragon tests: the fixture clears saved preferences, the recent log and the
 * scene, then offers builders that add objects to that one scene and return them for a test to
 * adjust. Paths are made from way point objects, and a dragon template takes its mover type as a
 * parameter, so different movers can be tried on the same body. Two small readers turn the
 * animator's state and the log into plain numbers to compare.
 */
#pragma once
// Small hand-built scenes for the dragons: a HUD, a spawner, way points and dragon templates.
#include <memory>
#include <string>
#include <vector>

#include "dragons/AttackDragon.hpp"
#include "dragons/AttackDragonLanding.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/GameUI.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "support/SceneFixture.hpp"

class DragonFixture : public SceneFixture {
  protected:
    DragonFixture() {
        ef::PreferencesStore::resetShared();
        ef::Log::clearRecent();
        emptyScene();
    }
    // Preferences are shared by the whole process, so they are reset here too; otherwise values
    // saved by one test would still be there for the next, even one that uses another fixture.
    ~DragonFixture() override { ef::PreferencesStore::resetShared(); }

    GameUI& makeUi() {
        ef::SceneObject& o = scene().createObject("HUD");
        auto& ui = o.addComponent<GameUI>();
        ui.shootSuccessText = {"Nice shot"};
        ui.shootFailText = {"Missed"};
        return ui;
    }

    ef::SceneObject& wayPoint(const ef::Vector3& p) {
        // The counter rises before use and runs on across calls, so two paths of two points each
        // give WP1 to WP4 with no name repeated.
        ef::SceneObject& o = scene().createObject("WP" + std::to_string(++wayPoints_));
        o.transform().setPosition(p);
        return o;
    }
    DragonSpawn::Path path(std::initializer_list<ef::Vector3> points) {
        DragonSpawn::Path out;
        for (const auto& p : points) out.emplace_back(wayPoint(p));
        return out;
    }

    // Root with the animator, the audio source and the mover; children: Legs, Body (skinned), Fire.
    template <class Mover>
    ef::SceneObject& dragonTemplate(const std::string& name, const std::string& tag) {
        ef::SceneObject& root = scene().createTemplate(name);
        root.tag = tag;
        root.addComponent<ef::Animator>();
        root.addComponent<ef::AudioSource>();
        ef::SceneObject& legs = scene().createObject("Legs", &root);
        legs.transform().localPosition = {0, -1, 0};
        legs.addComponent<ef::BoxCollider>();
        ef::SceneObject& body = scene().createObject("Body", &root);
        body.addComponent<ef::MeshRenderer>();
        ef::SceneObject& fire = scene().createObject("Fire", &root);
        auto& breath = fire.addComponent<ef::ParticleEmitter>();
        // The fire starts switched off, so a test that later finds it active knows something
        // turned it on.
        fire.setActive(false);
        auto& mover = root.addComponent<Mover>();
        mover.fireObject = fire;
        mover.breathFire = breath;
        mover.dragonBreathSound = ef::AudioClip::make("breath", 8000, std::vector<float>(8000, 0.1f));
        return root;
    }

    // Gives -1 for a dragon without an animator, so a comparison fails instead of reading through
    // null.
    static int state(const ef::SceneObject& dragon) {
        auto* a = dragon.getComponent<ef::Animator>();
        return a ? a->getInteger("State") : -1;
    }
    // Counts whole-line matches only; a longer line that merely contains the text adds nothing.
    static int countLog(const std::string& line) {
        int n = 0;
        for (const auto& l : ef::Log::recent()) n += l == line ? 1 : 0;
        return n;
    }

  private:
    int wayPoints_ = 0;
};
