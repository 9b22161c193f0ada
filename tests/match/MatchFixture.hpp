/*
 * Builds a small match scene in code, so that tests can run the real controller, HUD and sound
 * manager against plain objects. The constructor registers three scenes, loadMatch loads one and
 * steps a frame, and build creates and wires the objects. The accessors then reach the current
 * instances, which a scene change replaces. In place of the rewarded video, a component registers
 * itself as the current ReviveOffer and keeps only two flags.
 */
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/ReviveOffer.hpp"
#include "match/SoundManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "support/SceneFixture.hpp"

// The rewarded video as the match flow sees it, which is all this layer may see of it.
class ReviveStandIn : public ef::ComponentOf<ReviveStandIn>, public ReviveOffer {
  public:
    bool taken = false;
    // Tests set this to act as a reward already earned; it is read through reviveEarned and
    // cleared by clearReviveEarned.
    bool earned = false;

    void awake() override { ReviveOffer::current = this; }
    void onDestroy() override {
        // On a scene reload the next component may register before this one is destroyed; clearing
        // without the check would drop that registration.
        if (ReviveOffer::current == this) ReviveOffer::current = nullptr;
    }
    void takeRevive() override { taken = true; }
    void declineRevive() override { taken = false; }
    bool reviveEarned() const override { return earned; }
    void clearReviveEarned() override { earned = false; }
};

// A small match scene: the controller, the HUD and the sound manager pointed at plain panels,
// buttons and life icons. Build list: 0 menu (empty), 1 game, 2 second game scene.
class MatchFixture : public SceneFixture {
  protected:
    MatchFixture() {
        ef::PreferencesStore::resetShared();
        ef::Log::clearRecent();
        addScene(
            "Menu", [](ef::Scene&) {}, false);
        addScene("Game", build, false);
        addScene("Game2", build, false);
    }
    ~MatchFixture() override { ef::PreferencesStore::resetShared(); }

    void loadMatch(int index = 1) {
        // The power gun sets the lives and hides the icons in the frame after this, so values a
        // test assigns must come after loadMatch.
        engine.scenes().loadNow(index);
        stepFrames(1);  // start: the power gun
    }

    static void build(ef::Scene& s) {
        auto panel = [&](const char* name, bool shown = false) -> ef::SceneObject& {
            ef::SceneObject& o = s.createObject(name);
            o.setActive(shown);
            return o;
        };
        auto button = [&](const char* name) -> ef::SceneObject& {
            ef::SceneObject& o = s.createObject(name);
            o.addComponent<ef::Button>();
            return o;
        };
        ef::SceneObject& sounds = s.createObject("SoundManager");
        ef::AudioSource& music = s.createObject("music", &sounds).addComponent<ef::AudioSource>();
        // Ten looping seconds keep the music going through a test, so its isPaused state reflects
        // the pause and not the clip's end.
        music.clip = tone("music", 10.0f);
        music.loop = true;
        music.playOnAwake = true;
        ef::AudioSource& ev = s.createObject("ev", &sounds).addComponent<ef::AudioSource>();
        SoundManager& sm = sounds.addComponent<SoundManager>();
        sm.gameAudioSources = {music};
        sm.evAudioSources = {ev};

        GameManager& gm = s.createObject("GameManager").addComponent<GameManager>();
        GameUI& ui = s.createObject("GameUI").addComponent<GameUI>();
        // Controller and HUD point at the same objects, so a panel opened through one is seen by
        // the other.
        gm.pausePanel = ui.pausePanel = panel("pausePanel");
        gm.gameOverPanel = ui.gameOverPanel = panel("gameOverPanel");
        // A child of the game-over panel and active from the start, so it becomes visible as soon
        // as that panel is shown.
        gm.RateUspanel = &s.createObject("RateUsPanel", gm.gameOverPanel.get());
        gm.RevivePanel = ui.RevivePanelHide = panel("RevivePanel");
        gm.RewardedLifePanel = panel("RewardedLifePanel");
        gm.pauseButton = ui.pauseButton = button("pauseButton");
        gm.zoomButton = ui.zoomButton = button("zoomButton");
        gm.dangerIcon = button("dangerIcon");
        ui.fireButton = button("fireButton");
        ef::SceneObject& row = s.createObject("lifeImages");
        // The order counts: with one life left only the first child stays lit, with two the first
        // two.
        for (int i = 0; i < 3; ++i) s.createObject("life" + std::to_string(i), &row);
        gm.lifesImages = ui.lifeImages = row;
        gm.gunBox = s.createObject("gunBox");
        gm.gunBox->addComponent<ef::MeshRenderer>().material = ef::Material::make("plain", {});
        gm.gunMaterial = ef::Material::make("PowerGun", {1, 0.8f, 0.2f, 1});
        ef::SceneObject& shoot = s.createObject("shootText");
        shoot.addComponent<ef::Text>();
        shoot.setActive(false);
        ui.shootText = shoot;
        // One entry in each list makes the randomly chosen text known in advance.
        ui.shootSuccessText = {"hit"};
        ui.shootFailText = {"miss"};
        ui.scoreText = s.createObject("scoreText").addComponent<ef::Text>();
        ui.CurrentscoreText = s.createObject("CurrentscoreText").addComponent<ef::Text>();
        ui.BestScoreText = s.createObject("BestScoreText").addComponent<ef::Text>();
        // What the shooting and dragon rooms give the game-over screen to hide.
        ui.zoomOverlay = panel("zoomOverlay", true);
        ui.gameOverHides = {panel("scopeLens", true), panel("helpTextBlinking", true)};
        s.createObject("Revive").addComponent<ReviveStandIn>();
    }

    // A quiet clip of `seconds` at 1 kHz sampling.
    static ef::AudioClipPtr tone(std::string name, float seconds) {
        return ef::AudioClip::make(std::move(name), 1000,
                                   std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f));
    }

    // Valid only while a match scene is loaded. Call it again after a reload instead of keeping
    // the reference.
    GameManager& gm() { return *GameManager::instance; }
    GameUI& ui() { return *GameUI::instance; }
    SoundManager& sounds() { return *SoundManager::instance; }
    // The cast holds because ReviveStandIn is the offer these scenes create; with another type
    // registered as current it would be undefined behaviour.
    ReviveStandIn& revive() { return *static_cast<ReviveStandIn*>(ReviveOffer::current); }
    // False for an unset reference, and also for an active object under a hidden parent, unlike
    // activeSelf.
    static bool shown(const ef::Ref<ef::SceneObject>& o) { return o && o->activeInHierarchy(); }

    void pressBack() {
        ef::Input::keyDown(ef::Key::Escape);
        stepFrames(1);
        ef::Input::keyUp(ef::Key::Escape);
        stepFrames(1);
    }

    static int logCount(std::string_view line) {
        auto lines = ef::Log::recent();
        // Compares whole lines, so "Lifes Over.." does not also count "Lifes Over..Game over".
        return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(line)));
    }
};
