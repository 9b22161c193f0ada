/*
 * Creates the match's five audio sources as children of one root object, then adds the
 * SoundManager to that root and hands it the sources and clips. Sources come first because the
 * manager's fields and lists refer to them.
 */
#include <string>

#include "match/SoundManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/GameHudParts.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace {

// Each source gets its own child object, so its settings stay separate.
ef::AudioSource& source(ef::Scene& scene, ef::SceneObject& parent, const std::string& name) {
    return scene.createObject(name, &parent).addComponent<ef::AudioSource>();
}

}  // namespace

SoundManager& buildMatchSounds(ef::Scene& scene) {
    ef::SceneObject& root = scene.createObject("SoundManager");
    ef::AudioSource& dragon = source(scene, root, "dragonAudioSource");
    ef::AudioSource& bg = source(scene, root, "bgSource");
    ef::AudioSource& player = source(scene, root, "playerSource");
    ef::AudioSource& playerFire = source(scene, root, "playerFireSource");
    playerFire.loop = true;
    // The village's wind runs under the whole match.
    ef::AudioSource& wind = source(scene, root, "ambienceSource");
    // The wind is the one source given its clip and started here; the manager knows it only
    // through gameAudioSources below.
    wind.clip = GameSounds::get(GameSounds::kWind);
    wind.loop = true;
    wind.playOnAwake = true;
    wind.bus = ef::AudioBus::Music;
    // Shares the Music bus with the wind; the other three keep their default bus.
    bg.bus = ef::AudioBus::Music;

    SoundManager& sm = root.addComponent<SoundManager>();
    sm.dragonAudioSource = dragon;
    sm.bgSource = bg;
    sm.player = player;
    sm.playerFire = playerFire;
    sm.dragonBreathClip = GameSounds::get(GameSounds::kBreath);
    sm.dragonRoarClip = GameSounds::get(GameSounds::kRoar);
    sm.dragonDieClip = GameSounds::get(GameSounds::kDragonDie);
    sm.gameOverClip = GameSounds::get(GameSounds::kGameOver);
    sm.buttonClickSound = GameSounds::get(GameSounds::kClick);
    sm.mandead = GameSounds::get(GameSounds::kPlayerCry);
    sm.manFire = GameSounds::get(GameSounds::kPlayerBurning);
    // The match's sources follow the pause state and the sound switch; the player's death
    // sounds are listed too, so a silenced game stays silent.
    sm.gameAudioSources = {dragon, bg, wind};
    // Together the two lists hold each of the five sources exactly once.
    sm.evAudioSources = {player, playerFire};
    return sm;
}
