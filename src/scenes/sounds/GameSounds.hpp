#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.hpp"

// Every sound of the game, synthesised in code and shared; no audio file ships with the game.
// A clip's samples are made the first time it is played, or ahead in the background when a
// sound device is there (see ef::ClipBuilder), or by buildAll.
class GameSounds {
  public:
    static constexpr int kSampleRate = 22050;

    static constexpr std::string_view kRoar = "roar";                    // dragon roar
    static constexpr std::string_view kBreath = "breath";                // fire breath, loops
    static constexpr std::string_view kDragonDie = "dragonDie";          // dragon death cry
    static constexpr std::string_view kShot = "shot";                    // rifle shot with echo
    static constexpr std::string_view kBolt = "bolt";                    // bolt cycled after a shot
    static constexpr std::string_view kReload = "reload";                // magazine out and in
    static constexpr std::string_view kClick = "click";                  // UI button
    static constexpr std::string_view kKeyClick = "keyClick";            // typewriter key
    static constexpr std::string_view kFireCrackle = "fireCrackle";      // burning house, loops
    static constexpr std::string_view kGameOver = "gameOver";            // game-over sting
    static constexpr std::string_view kPlayerCry = "playerCry";          // the player's death cry
    static constexpr std::string_view kPlayerBurning = "playerBurning";  // flames on the player, loops
    static constexpr std::string_view kHit = "hit";                      // bullet striking flesh
    static constexpr std::string_view kWind = "wind";                    // village ambience, loops
    static constexpr std::string_view kMenuMusic = "menuMusic";          // menu theme, loops
    static constexpr std::string_view kMatchCalm = "matchCalm";          // match music, loops
    static constexpr std::string_view kMatchWave = "matchWave";          // match music in a wave, loops
    static constexpr std::string_view kWaveCue = "waveCue";              // horn call of an attack wave
    static constexpr std::string_view kWingBeat = "wingBeat";            // a flying dragon's wings, loops

    // The shared clip of that name; an unknown name logs a line and gives nullptr (a source
    // without a clip plays nothing).
    static ef::AudioClipPtr get(std::string_view name);
    // Builds every clip not built yet, side by side on worker threads, and returns when all are
    // done (call at start so no scene load pays for a sound).
    static void buildAll();
    static const std::vector<std::string_view>& names();
    static bool isLoop(std::string_view name);
};
