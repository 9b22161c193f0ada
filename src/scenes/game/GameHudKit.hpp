#pragma once
#include "scenes/UiKit.hpp"

// The game HUD's UI builders and palette.
class GameHudKit : public UiKit {
  public:
    static constexpr ef::Color kEmber{0.86f, 0.36f, 0.12f, 1};
    static constexpr ef::Color kGold{0.95f, 0.78f, 0.25f, 1};
    static constexpr ef::Color kPanel{0.08f, 0.07f, 0.07f, 0.88f};
    static constexpr ef::Color kShade{0, 0, 0, 0.55f};
    static constexpr ef::Color kStone{0.30f, 0.28f, 0.27f, 0.95f};
    static constexpr ef::Color kBlood{0.55f, 0.02f, 0.02f, 0.55f};
};
