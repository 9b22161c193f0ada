/*
 * Keeps the options as whole numbers in Prefs and brings each into its allowed range on every read
 * and write. Changes go through set(), which stores, saves, raises the revision and then applies
 * the volumes; step() ends there too. Readers such as display() and lookScale() go through get(),
 * which also repairs a damaged stored value. Apart from the values, a small page state records
 * whether the options page owns the back key.
 */
#include "match/GameOptions.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "match/PrefKeys.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"

namespace {

using Item = GameOptions::Item;

// Each row is key, minimum, maximum and default. Rows must stand in the order of Item, whose
// number is the index. Sensitivities are in hundredths, so 100 means 1.00.
constexpr std::array<GameOptions::Range, GameOptions::kCount> kRanges{{
    {PrefKeys::OptLookSensitivity, 25, 400, 100},
    {PrefKeys::OptScopedSensitivity, 25, 400, 100},
    {PrefKeys::OptInvertLook, 0, 1, 0},
    {PrefKeys::OptMasterVolume, 0, 100, 100},
    {PrefKeys::OptMusicVolume, 0, 100, 100},
    {PrefKeys::OptEffectsVolume, 0, 100, 100},
    {PrefKeys::OptFullScreen, 0, 1, 0},
    {PrefKeys::OptVsync, 0, 1, 1},
    {PrefKeys::OptFrameCap, 0, 120, 0},
    {PrefKeys::OptPauseOnFocusLoss, 0, 1, 1},
}};

// Same order as kRanges, since both are indexed by the item's number.
constexpr std::array<std::string_view, GameOptions::kCount> kLabels{
    "LOOK SENSITIVITY", "SCOPE SENSITIVITY", "INVERT LOOK", "MASTER VOLUME", "MUSIC VOLUME",
    "EFFECTS VOLUME",   "FULL SCREEN",       "VSYNC",       "FRAME CAP",     "PAUSE ON FOCUS LOSS"};

std::size_t at(Item item) { return static_cast<std::size_t>(item); }
// A maximum of 1 is what marks a switch, so a numeric option must not have that range.
bool isToggle(Item item) { return GameOptions::range(item).max == 1; }

std::uint64_t& revisionCounter() {
    static std::uint64_t r = 0;
    return r;
}

struct PageState {
    bool shown = false;
    // A frame number the counter will not reach, so a page that was never closed does not seem to
    // have closed just now.
    std::uint64_t closedFrame = ~0ull;
};
PageState& page() {
    static PageState p;
    return p;
}

// The allowed cap nearest to `v` (any value that is not a cap is a damaged one).
std::int32_t nearestCap(std::int32_t v) {
    if (v <= 0) return 0;
    std::int32_t best = GameOptions::kFrameCaps[0];
    // The comparison is strict, so a tie keeps the cap found first: with 30 listed before 60, 45
    // gives 30.
    for (std::int32_t c : GameOptions::kFrameCaps)
        if (c > 0 && std::abs(c - v) < std::abs(best - v)) best = c;
    return best;
}

std::int32_t clampFor(Item item, std::int32_t v) {
    const auto& r = GameOptions::range(item);
    // Clamped before snapping, so a stored cap of 500 becomes 120 and then the cap nearest to
    // that.
    v = std::clamp(v, r.min, r.max);
    return item == Item::FrameCap ? nearestCap(v) : v;
}

}  // namespace

const GameOptions::Range& GameOptions::range(Item item) { return kRanges[at(item)]; }
std::string_view GameOptions::label(Item item) { return kLabels[at(item)]; }

std::int32_t GameOptions::get(Item item) {
    const Range& r = range(item);
    const std::int32_t stored = ef::Prefs::getInt(r.key, r.defaultValue);
    const std::int32_t v = clampFor(item, stored);
    if (v != stored) {
        ef::Log::write("Options: stored " + std::string(r.key) + " " + std::to_string(stored) +
                       " is out of range, using " + std::to_string(v));
        // Written back so that the next read finds a value in range and does not log again; the
        // revision stays as it was.
        ef::Prefs::setInt(r.key, v);
    }
    return v;
}

void GameOptions::set(Item item, std::int32_t value) {
    const Range& r = range(item);
    const std::int32_t v = clampFor(item, value);
    // The key test matters: without it a missing key could read as equal to v, and the choice
    // would not be stored. An unchanged value costs no save and no new revision.
    if (ef::Prefs::hasKey(r.key) && ef::Prefs::getInt(r.key) == v) return;
    ef::Prefs::setInt(r.key, v);
    ef::Prefs::save();
    ++revisionCounter();
    // Has to follow the store, because it reads the volumes back through get().
    applyAudio();
}

std::int32_t GameOptions::stepSize(Item item) {
    // Sensitivities step by 0.05 and volumes by 5 %; switches and the cap by one setting.
    return isToggle(item) || item == Item::FrameCap ? 1 : 5;
}

// A look sensitivity of 100 stepped by 3 becomes 115, and set() stops it at 400.
void GameOptions::step(Item item, int steps) {
    if (steps == 0) return;
    const std::int32_t now = get(item);
    if (item == Item::FrameCap) {
        const auto n = static_cast<int>(kFrameCaps.size());
        int i = 0;
        while (i < n && kFrameCaps[static_cast<std::size_t>(i)] != now) ++i;
        // Caps move by place in the list, not by value: from the second cap, 2 steps give the
        // fourth, and a step past either end stays at that end.
        i = std::clamp(i + steps, 0, n - 1);
        set(item, kFrameCaps[static_cast<std::size_t>(i)]);
        return;
    }
    // The sign picks the state instead of flipping it, so stepping up twice leaves the switch on.
    if (isToggle(item)) {
        set(item, steps > 0 ? 1 : 0);
        return;
    }
    set(item, now + steps * stepSize(item));
}

std::string GameOptions::display(Item item) {
    const std::int32_t v = get(item);
    if (item == Item::LookSensitivity || item == Item::ScopedSensitivity) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v) / 100.0);
        return buf;
    }
    if (item == Item::FrameCap) return v == 0 ? "OFF" : std::to_string(v);
    if (isToggle(item)) return v ? "ON" : "OFF";
    return std::to_string(v);
}

float GameOptions::lookScale(bool zoomed) {
    // A stored 250 gives a factor of 2.5.
    return static_cast<float>(get(zoomed ? Item::ScopedSensitivity : Item::LookSensitivity)) / 100.0f;
}

float GameOptions::verticalSign() { return get(Item::InvertLook) ? -1.0f : 1.0f; }

void GameOptions::applyAudio() {
    ef::AudioMixer::setMasterVolume(static_cast<float>(get(Item::MasterVolume)) / 100.0f);
    ef::AudioMixer::setBusVolume(ef::AudioBus::Music, static_cast<float>(get(Item::MusicVolume)) / 100.0f);
    ef::AudioMixer::setBusVolume(ef::AudioBus::Effects,
                                 static_cast<float>(get(Item::EffectsVolume)) / 100.0f);
}

std::uint64_t GameOptions::revision() { return revisionCounter(); }

// The closing frame still counts, so a handler that runs after the page in that frame does not act
// on the same key press.
bool GameOptions::pageOwnsBackKey() { return page().shown || page().closedFrame == ef::Time::frameCount(); }

void GameOptions::forgetPage() { page() = PageState{}; }

void GameOptions::setPageShown(bool shown) {
    // Only a change from shown to hidden marks the frame; closing a page that is already closed
    // does not claim the back key.
    if (page().shown && !shown) page().closedFrame = ef::Time::frameCount();
    page().shown = shown;
}
