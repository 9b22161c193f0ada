#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Every key the game keeps in the preferences store (32-bit integers; an absent key reads 0).
namespace PrefKeys {

inline constexpr std::string_view SC = "SC";                      // sound switch: 1 = on, else off
inline constexpr std::string_view STM = "STM";                    // 1 = intro story already shown
inline constexpr std::string_view ATM = "ATM";                    // 1 = attack movie already played
inline constexpr std::string_view HH = "HH";                      // best score
inline constexpr std::string_view OldHzap = "OldHzap";            // 1 = left a game-over screen for the menu
inline constexpr std::string_view ReviveGame = "ReviveGame";      // 1 = a finished video is to revive
inline constexpr std::string_view RewardedLife = "RewardedLife";  // 1 = revive paid, not yet resumed
inline constexpr std::string_view JsonVersionOnDevice = "JsonVersionOnDevice";  // cached catalogue version
inline constexpr std::string_view RateUsRingsSet = "RateUsRingsSet";  // 1 = feedback sent or rating opened
// The player's options (GameOptions holds their ranges and defaults); no other part of the
// game reads or writes these.
inline constexpr std::string_view OptLookSensitivity = "OptLookSensitivity";      // percent, 25..400
inline constexpr std::string_view OptScopedSensitivity = "OptScopedSensitivity";  // percent, 25..400
inline constexpr std::string_view OptInvertLook = "OptInvertLook";                // 1 = inverted
inline constexpr std::string_view OptMasterVolume = "OptMasterVolume";            // percent, 0..100
inline constexpr std::string_view OptMusicVolume = "OptMusicVolume";              // percent, 0..100
inline constexpr std::string_view OptEffectsVolume = "OptEffectsVolume";          // percent, 0..100
inline constexpr std::string_view OptFullScreen = "OptFullScreen";                // 1 = full screen
inline constexpr std::string_view OptVsync = "OptVsync";                          // 1 = on (default)
inline constexpr std::string_view OptFrameCap = "OptFrameCap";                    // 30, 60, 120, 0 = off
inline constexpr std::string_view OptPauseOnFocusLoss = "OptPauseOnFocusLoss";    // 1 = on (default)
// The repeating reminder's key is the application's own package identifier (a build setting).
std::string notificationScheduled();

// First-run values, written only when the key is absent; every other key starts absent.
inline constexpr std::int32_t kFirstRunSC = 1;   // by the main menu on creation
inline constexpr std::int32_t kFirstRunSTM = 0;  // by the main menu on creation, after "SC"
inline constexpr std::int32_t kFirstRunATM = 0;  // by the dragon spawner on creation

}  // namespace PrefKeys
