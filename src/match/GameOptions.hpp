#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The player's own settings (the options page), each kept under a key of its own in the
// preferences store as a whole number. A stored value outside its range is clamped and logged
// when read, and the clamped value is written back, so a damaged store never steers the game.
class GameOptions {
  public:
    enum class Item {
        LookSensitivity,    // percent of the normal aim speed, 25..400
        ScopedSensitivity,  // percent, applied while zoomed, 25..400
        InvertLook,         // 0/1: dragging up looks down
        MasterVolume,       // percent, 0..100
        MusicVolume,        // percent, 0..100
        EffectsVolume,      // percent, 0..100
        FullScreen,         // 0/1
        Vsync,              // 0/1
        FrameCap,           // frames per second: 30, 60, 120, or 0 for no cap
        PauseOnFocusLoss,   // 0/1
        Count
    };
    static constexpr std::size_t kCount = static_cast<std::size_t>(Item::Count);

    struct Range {
        std::string_view key;
        std::int32_t min, max, defaultValue;
    };
    static const Range& range(Item item);
    static constexpr std::array<std::int32_t, 4> kFrameCaps{30, 60, 120, 0};

    // The value in force: the stored one clamped into its range, or the default when absent.
    static std::int32_t get(Item item);
    // Stores the value (clamped), saves, and applies what the engine layer holds (volumes).
    static void set(Item item, std::int32_t value);
    // Moves by `steps` of the item's step (a frame cap steps through kFrameCaps).
    static void step(Item item, int steps);
    static std::int32_t stepSize(Item item);
    // The value as the page shows it: "1.25", "80", "ON", "60" or "OFF".
    static std::string display(Item item);
    static std::string_view label(Item item);

    // The factor on a drag's turn: the look or the scoped sensitivity, and the vertical sign.
    static float lookScale(bool zoomed);
    static float verticalSign();  // -1 when the look is inverted
    // Pushes the stored volumes to the audio layer's buses (at start and on every change).
    static void applyAudio();
    // Counts changes, so the window can reapply its options only when one changed.
    static std::uint64_t revision();

    // Whether the options page is up (or was closed in this frame, so the back key that closed
    // it does not also reach the panel under it).
    static bool pageOwnsBackKey();
    static void setPageShown(bool shown);
    // A new page starts with none shown: what an earlier run left (a page destroyed open, a
    // close counted in that run's frames) must not take this run's back key.
    static void forgetPage();
};
