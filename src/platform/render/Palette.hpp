#pragma once
#include "platform/core/Math.hpp"

namespace ef {

// The one palette of the late-afternoon village, shared by the world and the interface.
// Colours are as an artist picks them (sRGB); the renderer turns them linear before lighting
// and back at the end, so a UI panel in `Palette::kRoofRed` matches the roofs.
namespace Palette {

// Light and air.
inline constexpr Color kSunAfternoon{1.00f, 0.86f, 0.66f, 1};  // warm, from the west
inline constexpr Color kSunDusk{1.00f, 0.62f, 0.38f, 1};
inline constexpr Color kSkyZenith{0.30f, 0.52f, 0.82f, 1};
inline constexpr Color kSkyHorizon{0.86f, 0.84f, 0.80f, 1};   // also the haze
inline constexpr Color kSkyLight{0.55f, 0.66f, 0.86f, 1};     // cool light from above
inline constexpr Color kBounceLight{0.42f, 0.38f, 0.28f, 1};  // warm light from the ground
inline constexpr Color kDuskZenith{0.16f, 0.15f, 0.32f, 1};
inline constexpr Color kDuskHorizon{0.94f, 0.58f, 0.38f, 1};
inline constexpr Color kDuskSkyLight{0.42f, 0.40f, 0.58f, 1};
inline constexpr Color kDuskBounce{0.36f, 0.26f, 0.22f, 1};
inline constexpr Color kCloudLit{1.00f, 0.95f, 0.88f, 1};
inline constexpr Color kCloudShade{0.62f, 0.64f, 0.72f, 1};

// Ground.
inline constexpr Color kGrass{0.42f, 0.60f, 0.26f, 1};
inline constexpr Color kGrassDark{0.30f, 0.47f, 0.20f, 1};
inline constexpr Color kDryGrass{0.72f, 0.66f, 0.36f, 1};
inline constexpr Color kEarth{0.52f, 0.38f, 0.24f, 1};
inline constexpr Color kPath{0.74f, 0.64f, 0.46f, 1};
inline constexpr Color kHillFar{0.36f, 0.48f, 0.42f, 1};
inline constexpr Color kRock{0.56f, 0.54f, 0.52f, 1};

// Village.
inline constexpr Color kPlaster{0.93f, 0.86f, 0.70f, 1};
inline constexpr Color kPlasterRose{0.90f, 0.72f, 0.62f, 1};
inline constexpr Color kPlasterOchre{0.88f, 0.72f, 0.44f, 1};
inline constexpr Color kStone{0.66f, 0.63f, 0.58f, 1};
inline constexpr Color kTimber{0.38f, 0.24f, 0.14f, 1};
inline constexpr Color kRoofRed{0.72f, 0.26f, 0.16f, 1};
inline constexpr Color kRoofSlate{0.34f, 0.38f, 0.48f, 1};
inline constexpr Color kThatch{0.80f, 0.66f, 0.34f, 1};
inline constexpr Color kWindow{0.22f, 0.30f, 0.42f, 1};
inline constexpr Color kWindowLit{1.00f, 0.78f, 0.42f, 1};
inline constexpr Color kLeaf{0.36f, 0.60f, 0.22f, 1};
inline constexpr Color kLeafAutumn{0.80f, 0.52f, 0.18f, 1};
inline constexpr Color kNeedles{0.18f, 0.40f, 0.24f, 1};
inline constexpr Color kBark{0.42f, 0.28f, 0.16f, 1};
inline constexpr Color kHay{0.90f, 0.76f, 0.36f, 1};

// Fire.
inline constexpr Color kFlameCore{1.00f, 0.90f, 0.50f, 1};
inline constexpr Color kFlameEdge{0.95f, 0.36f, 0.08f, 1};
inline constexpr Color kEmberGlow{1.00f, 0.50f, 0.16f, 1};
inline constexpr Color kSmoke{0.30f, 0.28f, 0.28f, 1};

// Interface.
inline constexpr Color kUiPanel{0.16f, 0.13f, 0.12f, 0.92f};
inline constexpr Color kUiPanelBorder{0.86f, 0.66f, 0.36f, 1};
inline constexpr Color kUiAccent{0.90f, 0.42f, 0.14f, 1};  // the ember orange of buttons
inline constexpr Color kUiAccentPressed{0.70f, 0.30f, 0.10f, 1};
inline constexpr Color kUiDisabled{0.42f, 0.40f, 0.38f, 1};
inline constexpr Color kUiText{0.98f, 0.95f, 0.88f, 1};
inline constexpr Color kUiTextDim{0.78f, 0.72f, 0.62f, 1};
inline constexpr Color kUiGold{0.96f, 0.78f, 0.30f, 1};
inline constexpr Color kUiShadow{0.0f, 0.0f, 0.0f, 0.35f};
inline constexpr Color kEmber{0.90f, 0.42f, 0.14f, 1};         // the call to act: play, fire, yes
inline constexpr Color kGold{0.98f, 0.80f, 0.32f, 1};          // titles, score, highlights
inline constexpr Color kCream{0.98f, 0.93f, 0.84f, 1};         // text on dark
inline constexpr Color kAsh{0.80f, 0.76f, 0.71f, 1};           // quiet text
inline constexpr Color kSlate{0.22f, 0.24f, 0.29f, 0.96f};     // secondary buttons
inline constexpr Color kCharcoal{0.11f, 0.10f, 0.11f, 0.92f};  // panels
inline constexpr Color kNight{0.04f, 0.04f, 0.06f, 1};         // curtains and splash
inline constexpr Color kShade{0.03f, 0.02f, 0.04f, 0.55f};     // behind a modal panel
inline constexpr Color kBlood{0.62f, 0.05f, 0.03f, 0.55f};
inline constexpr Color kRim{1.00f, 0.90f, 0.70f, 1};     // the skin's border light
inline constexpr Color kShadow{0.02f, 0.01f, 0.00f, 1};  // the skin's drop shadow

}  // namespace Palette
}  // namespace ef
