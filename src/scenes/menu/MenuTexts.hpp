#pragma once
#include <string_view>

// The menu scene's own words.
namespace MenuTexts {

// Sentences end at letters 26 and 60, where the typing pauses for breath. The last sentence
// starts its own line: typed onto the end of the first, it would shrink the words on screen
// until they wrapped and then jump back to full size.
inline constexpr std::string_view kStory =
    "Smoke rose over Emberfall. The dragons had found the valley.\n"
    "One rifle stands between them and the village.";

// Shorter than 40 letters, so it is typed out before the game scene takes over.
inline constexpr std::string_view kLoadingLine = "Chambering a round. Mind the sky.";

inline constexpr std::string_view kTitle = "EMBERFALL";
inline constexpr std::string_view kTagline = "Dragon Sniper";
inline constexpr std::string_view kSplash = "Lighting the torches...";
inline constexpr std::string_view kExitQuestion = "Leave the village to the dragons?";
inline constexpr std::string_view kShopTitle = "ARMOURY";
inline constexpr std::string_view kShopHelp = "Pick a finish. Every one fires the same.";
inline constexpr std::string_view kPowerGun = "POWER GUN LOADED: BULLETS WITHOUT END";
inline constexpr std::string_view kMoreGamesToast = "More hunts are on the way.";
inline constexpr std::string_view kLoadingHelp = "Drag to aim. Zoom in. Fire before they breathe.";

}  // namespace MenuTexts
