// Every button of the menu and of the match clicks once, heard through the scene's own source:
// silent with the sound switch off, at the effects volume of the options page.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "match/GameOptions.hpp"
#include "match/PrefKeys.hpp"
#include "match/SceneIndices.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/ui/Button.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/sounds/GameSounds.hpp"
#include "support/SceneFixture.hpp"

namespace {

class ClickSoundScenario : public SceneFixture {
  protected:
    ClickSoundScenario() {
        ef::PreferencesStore::resetShared();
        ef::Input::reset();
        ef::AudioMixer::reset();
        audio = static_cast<ef::NullAudioBackend*>(
            &ef::AudioBackend::setCurrent(std::make_unique<ef::NullAudioBackend>()));
        registerBuildList(engine.scenes());
    }
    ~ClickSoundScenario() override {
        ef::Input::reset();
        ef::AudioMixer::reset();
        ef::AudioBackend::setCurrent(nullptr);
        ef::PreferencesStore::resetShared();
    }

    // A fresh copy of the scene with the switch as given; its buttons in build order.
    std::vector<ef::Button*> load(int sceneIndex, bool soundOn) {
        ef::Prefs::setInt(PrefKeys::SC, soundOn ? 1 : 0);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        ef::Prefs::setInt(PrefKeys::ATM, 1);
        engine.scenes().loadNow(sceneIndex);
        stepFrames(2);
        return scene().findObjectsOfType<ef::Button>(true);
    }

    // Click starts since the last call: all of them, and those at a volume above nothing.
    struct Clicks {
        int started = 0;
        int heard = 0;
        float loudest = 0;
    };
    Clicks clicksSinceLast() {
        Clicks c;
        const ef::AudioClipPtr click = GameSounds::get(GameSounds::kClick);
        std::map<ef::VoiceId, int> now;
        for (ef::VoiceId id : audio->voiceIds()) {
            const auto* v = audio->voice(id);
            now[id] = v->playCount;
            const int fresh = v->playCount - (seen.count(id) != 0 ? seen[id] : 0);
            if (fresh <= 0 || v->clip != click) continue;
            c.started += fresh;
            if (v->volume > 0) c.heard += fresh;
            c.loudest = std::max(c.loudest, v->volume);
        }
        seen = std::move(now);
        return c;
    }

    static void show(ef::Button& b) {
        for (ef::SceneObject* o = &b.object(); o != nullptr; o = o->parent()) o->setActive(true);
    }
    // Clicks the button; the count is taken at once, before a scene the click asks for
    // replaces this one.
    Clicks clickShown(ef::Button& b) {
        show(b);
        clicksSinceLast();
        EXPECT_TRUE(b.click()) << b.object().name;
        return clicksSinceLast();
    }

    ef::NullAudioBackend* audio = nullptr;
    std::map<ef::VoiceId, int> seen;
};

TEST_F(ClickSoundScenario, EveryButtonClicksOnceAndNoneIsHeardWithTheSoundOff) {
    // What a click is heard as, where it differs from one click: the shot is the fire button's
    // sound; the sound button's click follows the switch it has just set.
    struct Exception {
        const char* name;
        int heardWithSoundOn, heardWithSoundOff;
    };
    const std::map<std::string, Exception> exceptions = {
        {"fireButton", {"fireButton", 0, 0}},
        {"soundButton", {"soundButton", 0, 1}},
    };
    for (int sceneIndex : {SceneIndex::Menu, SceneIndex::Game}) {
        for (bool soundOn : {true, false}) {
            const std::size_t buttons = load(sceneIndex, soundOn).size();
            ASSERT_GT(buttons, 8u);
            std::size_t clicked = 0;
            for (std::size_t i = 0; i < buttons; ++i) {
                // Each button on a fresh scene: a click may pause, quit or leave the scene.
                ef::Button& b = *load(sceneIndex, soundOn)[i];
                const std::string name = b.object().name;
                show(b);
                if (!b.acceptsClicks()) continue;  // the shop's arrow at the end of its list
                ++clicked;
                SCOPED_TRACE("scene " + std::to_string(sceneIndex) + ", " + name +
                             (soundOn ? ", sound on" : ", sound off"));
                const Clicks c = clickShown(b);
                const auto e = exceptions.find(name);
                const int heard = e == exceptions.end()
                                      ? (soundOn ? 1 : 0)
                                      : (soundOn ? e->second.heardWithSoundOn : e->second.heardWithSoundOff);
                EXPECT_EQ(c.heard, heard);
                EXPECT_LE(c.started, 1);
            }
            EXPECT_GE(clicked + 2, buttons);
        }
    }
}

TEST_F(ClickSoundScenario, ClicksPlayAtTheEffectsVolume) {
    for (int sceneIndex : {SceneIndex::Menu, SceneIndex::Game}) {
        SCOPED_TRACE(sceneIndex);
        load(sceneIndex, true);
        GameOptions::set(GameOptions::Item::EffectsVolume, 25);
        GameOptions::set(GameOptions::Item::MusicVolume, 100);
        stepFrames(1);
        ef::SceneObject* options = scene().findAny("optionsButton");
        ASSERT_NE(options, nullptr);
        const Clicks c = clickShown(*options->getComponent<ef::Button>());
        EXPECT_EQ(c.heard, 1);
        EXPECT_FLOAT_EQ(c.loudest, 0.25f);
        GameOptions::set(GameOptions::Item::EffectsVolume, 100);
    }
}

}  // namespace
