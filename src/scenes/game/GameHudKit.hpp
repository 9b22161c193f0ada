/*
 * Adds to UiKit's builders a set of colour names chosen by their role in the match's screens, each
 * an alias of one shared palette entry.
 */
#pragma once
#include "platform/render/Palette.hpp"
#include "scenes/UiKit.hpp"

// The game HUD's UI builders and palette.
class GameHudKit : public UiKit {
  public:
    static constexpr ef::Color kEmber = ef::Palette::kEmber;
    static constexpr ef::Color kGold = ef::Palette::kGold;
    static constexpr ef::Color kPanel = ef::Palette::kCharcoal;
    static constexpr ef::Color kShade = ef::Palette::kShade;
    static constexpr ef::Color kStone = ef::Palette::kSlate;
    static constexpr ef::Color kBlood = ef::Palette::kBlood;
};
