#pragma once
#include "platform/core/Math.hpp"

namespace ef {

// The one palette of the late-afternoon village, shared by the world and the interface: warm
// sunlit tones, cool sky and shade, and the ember accent the game is named for. Colours are
// display (sRGB) values; a renderer shading in linear space converts them once.
namespace Palette {

// Sky and light
inline constexpr Color kSkyZenith{0.36f, 0.55f, 0.80f, 1};
inline constexpr Color kSkyHorizon{0.96f, 0.80f, 0.60f, 1};
inline constexpr Color kSun{1.00f, 0.88f, 0.66f, 1};
inline constexpr Color kDusk{0.42f, 0.25f, 0.36f, 1};

// Ground and village
inline constexpr Color kGrass{0.45f, 0.60f, 0.28f, 1};
inline constexpr Color kDryGrass{0.74f, 0.66f, 0.38f, 1};
inline constexpr Color kEarth{0.55f, 0.40f, 0.27f, 1};
inline constexpr Color kPlaster{0.93f, 0.86f, 0.72f, 1};
inline constexpr Color kTimber{0.42f, 0.28f, 0.18f, 1};
inline constexpr Color kRoofTile{0.72f, 0.33f, 0.22f, 1};

// Interface
inline constexpr Color kEmber{0.90f, 0.42f, 0.14f, 1};         // the call to act: play, fire, yes
inline constexpr Color kGold{0.98f, 0.80f, 0.32f, 1};          // titles, score, highlights
inline constexpr Color kCream{0.98f, 0.93f, 0.84f, 1};         // text on dark
inline constexpr Color kAsh{0.80f, 0.76f, 0.71f, 1};           // quiet text
inline constexpr Color kSlate{0.22f, 0.24f, 0.29f, 0.96f};     // secondary buttons
inline constexpr Color kCharcoal{0.11f, 0.10f, 0.11f, 0.92f};  // panels
inline constexpr Color kNight{0.04f, 0.04f, 0.06f, 1};         // curtains and splash
inline constexpr Color kShade{0.03f, 0.02f, 0.04f, 0.55f};     // behind a modal panel
inline constexpr Color kBlood{0.62f, 0.05f, 0.03f, 0.55f};
inline constexpr Color kLeaf{0.30f, 0.55f, 0.30f, 0.96f};  // success
inline constexpr Color kRim{1.00f, 0.90f, 0.70f, 1};       // the skin's border light
inline constexpr Color kShadow{0.02f, 0.01f, 0.00f, 1};    // the skin's drop shadow

}  // namespace Palette
}  // namespace ef
