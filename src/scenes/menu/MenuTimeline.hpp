#pragma once

// How long the menu scene's story shots last, in seconds of game time. The scene lays out its
// paths and clips from these, so the story adds up to a known time.
namespace MenuTimeline {

// A walker counts a way point as reached within 1 unit, so a straight path that takes
// `seconds` at `speed` is this long.
constexpr float straightPath(float speed, float seconds) { return 1.0f + speed * seconds; }

inline constexpr float kHeroSpeed = 2.0f;       // the story's heroes walk
inline constexpr float kFirstShotWalk = 13.0f;  // the two heroes of the first shot, to their spots
inline constexpr float kStoryEndClip = 2.0f;    // the screen closes, then the second shot begins
inline constexpr float kScreenOpenClip = 1.0f;  // the second shot's screen opens
inline constexpr float kMainHeroWalk = 3.0f;    // the main hero, to where he waits for the dragon

inline constexpr float kDragonSpeed = 8.0f;
inline constexpr float kGoldenFlight = 5.0f;  // the golden dragon, to the main hero
inline constexpr float kBlueFlight = 4.0f;    // the other dragon, to the houses
inline constexpr float kFlyAway = 40.0f;      // after breathing: far beyond the end of the menu scene

inline constexpr float kBreathClip = 3.0f;     // the breathing animation
inline constexpr float kBreathStartAt = 0.2f;  // normalised times of its events
inline constexpr float kBreathSoundStopAt = 0.75f;
inline constexpr float kBreathStopAt = 0.8f;

inline constexpr float kAfterDeath = 2.0f;       // the hero's death to the loading panel
inline constexpr float kLoadingPanel = 8.0f;     // the loading panel to the game scene
inline constexpr float kClosingShotClip = 6.0f;  // the closing camera's rise over the burning village

// The golden dragon's arrival to the loading panel's switch to the game scene.
inline constexpr float kBreathToGame = kBreathClip * kBreathStopAt + kAfterDeath + kLoadingPanel;
// From the press of play to the game scene.
inline constexpr float kShortIntroToGame = kGoldenFlight + kBreathToGame;
inline constexpr float kFullStoryToGame = kFirstShotWalk + kStoryEndClip + kShortIntroToGame;

}  // namespace MenuTimeline
