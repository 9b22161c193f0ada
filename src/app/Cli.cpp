/*
 * Turns the argument list into a CliOptions, or into one sentence saying what was refused.
 * parseCli walks the arguments once from left to right, takes an option's value from the argument
 * after it, and puts numbers through two strict converters before checking their range. The first
 * refusal ends the walk, so at most one error is reported and the options read before it stay set.
 * Combinations that exclude each other are judged after the walk, so their order on the command
 * line does not matter. The usage text is kept by hand beside the parser: a new option needs an
 * edit in both.
 */
#include "app/Cli.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
// The whole string must be one decimal integer. from_chars stops at the first character it cannot
// use, so "12x" leaves r.ptr short of the end and is refused; an empty string, a leading "+" or
// space, or a value too big for long long sets r.ec instead.
bool toInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}
// Finite decimal numbers only: no "inf", "nan", hex or surrounding space.
bool toDouble(const std::string& s, double& out) {
    // The filter comes first because stod alone would accept "inf", "nan", "0x10" and leading
    // blanks.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        // "1-2" passes the filter, but stod stops after one character of the three, so the length
        // test refuses it.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        // stod throws when there is no number to read, as in "-", and when the value is beyond a
        // double, as in "1e999"; both become an ordinary refusal.
        return false;
    }
}

// "--seconds takes ... (not "inf")": every refusal names the value it refused.
std::string refused(const std::string& what, const std::string& value) {
    return what + " (not \"" + value + "\")";
}
}  // namespace

std::string cliUsage() {
    // The defaults quoted here, such as seed 1 and 1280x720, repeat the initial values in
    // CliOptions; change them together.
    return "Usage: emberfall [options]\n"
           "  --headless            run without a window, at a fixed frame clock\n"
           "  --scene N             start in scene N (0 menu, 1 game, 2 second game scene)\n"
           "  --seconds S           headless: run S seconds of game time, then stop (default: the\n"
           "                        script's quit step, or 60 s and at least 10 s past its last step)\n"
           "  --seed K              seed of the game's random numbers (default 1)\n"
           "  --data-dir DIR        where preferences and caches live\n"
           "  --settings FILE       settings file to use instead of the shipped one\n"
           "  --online | --offline  force the network reachability answer\n"
           "  --script FILE         play timed inputs from a JSON-lines file\n"
           "  --dump-state FILE     write the game's state as JSON when the run ends\n"
           "  --record FILE         write the run's inputs\n"
           "  --replay FILE         play recorded inputs back\n"
           "  --autoplay            the player's side plays by itself\n"
           "  --soak S              headless autoplay for S seconds of match time, with checks\n"
           "  --fullscreen          full-screen window\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --no-vsync            do not wait for the display\n"
           "  --gles                OpenGL ES 3.0 context only (the subset phones have)\n"
           "  --bench-frames N      time N frames of the match and print the figures\n"
           "  --lives N             QA: start each match with N lives instead of the power gun's\n"
           "  --help, --version\n";
}

CliResult parseCli(const std::vector<std::string>& args) {
    constexpr double kMaxSeconds = 1e7;  // some four months: longer is a typing slip
    CliResult r;
    CliOptions& o = r.options;
    // Steps i onto the option's value, so the loop's own ++i then lands on the next option.
    // Whatever follows is taken, even if it looks like an option: "--script --headless" names a
    // script file "--headless". With nothing left it sets the error and returns null, which makes
    // the caller skip its store.
    auto need = [&](std::size_t& i, const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            r.error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        long long n = 0;
        double d = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--scene") {
            if (auto* v = need(i, a)) {
                // The range is tested on the long long, before the cast, so a huge number cannot
                // wrap round into a valid scene.
                if (toInt(*v, n) && n >= 0 && n < 3)
                    o.scene = static_cast<int>(n);
                else
                    r.error = refused("--scene takes 0, 1 or 2", *v);
            }
        } else if (a == "--seconds") {
            if (auto* v = need(i, a)) {
                // Zero is refused because 0 in o.seconds already means that no length was given.
                if (toDouble(*v, d) && d > 0 && d <= kMaxSeconds)
                    o.seconds = d;
                else
                    r.error = refused("--seconds takes a number of seconds above 0 and at most 1e7", *v);
            }
        } else if (a == "--seed") {
            if (auto* v = need(i, a)) {
                if (toInt(*v, n) && n >= 0)
                    o.seed = static_cast<unsigned long long>(n);
                else
                    r.error = refused("--seed takes a whole number, 0 or more", *v);
            }
        } else if (a == "--data-dir") {
            if (auto* v = need(i, a)) {
                if (v->empty())
                    r.error = "--data-dir takes a folder (not an empty name)";
                else
                    o.dataDir = *v;
            }
        } else if (a == "--settings") {
            if (auto* v = need(i, a)) o.settingsFile = *v;
        } else if (a == "--online") {
            // The optional stays empty unless one of the two flags appears; with both, the later
            // one wins.
            o.online = true;
        } else if (a == "--offline") {
            o.online = false;
        } else if (a == "--script") {
            if (auto* v = need(i, a)) o.script = *v;
        } else if (a == "--dump-state") {
            if (auto* v = need(i, a)) o.dumpState = *v;
        } else if (a == "--record") {
            if (auto* v = need(i, a)) o.record = *v;
        } else if (a == "--replay") {
            if (auto* v = need(i, a)) o.replay = *v;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--soak") {
            if (auto* v = need(i, a)) {
                if (toDouble(*v, d) && d > 0 && d <= kMaxSeconds) {
                    o.soakSeconds = d;
                    // A soak run implies autoplay and headless. Setting autoplay here is also what
                    // lets the --replay check at the end catch --soak without naming it.
                    o.autoplay = true;
                    o.headless = true;
                } else {
                    r.error = refused("--soak takes a number of seconds above 0 and at most 1e7", *v);
                }
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--size") {
            if (auto* v = need(i, a)) {
                const auto x = v->find('x');
                long long w = 0, h = 0;
                // "1280x720" splits at index 4 into 1280 and 720. The split is at the first x, so
                // "1280x720x2" leaves "720x2" for the height, which toInt refuses, as it does the
                // empty side of "1280x".
                if (x != std::string::npos && toInt(v->substr(0, x), w) && toInt(v->substr(x + 1), h) &&
                    w >= 320 && h >= 240 && w <= 16384 && h <= 16384) {
                    o.width = static_cast<int>(w);
                    o.height = static_cast<int>(h);
                } else {
                    r.error = refused("--size takes WxH, from 320x240 to 16384x16384", *v);
                }
            }
        } else if (a == "--lives") {
            if (auto* v = need(i, a)) {
                // 0 is a real setting here; "off" is the field's default of -1, which cannot be
                // typed because negatives are refused.
                if (toInt(*v, n) && n >= 0 && n <= 1000000000)
                    o.lives = static_cast<int>(n);
                else
                    r.error = refused("--lives takes a whole number of lives from 0 to 1000000000", *v);
            }
        } else if (a == "--bench-frames") {
            if (auto* v = need(i, a)) {
                if (toInt(*v, n) && n > 0 && n <= 10000000)
                    o.benchFrames = static_cast<int>(n);
                else
                    r.error = refused("--bench-frames takes a whole number from 1 to 10000000", *v);
            }
        } else {
            r.error = "unknown option: " + a;
        }
    }
    // Checked after the loop, when both options have been seen in whichever order; the error test
    // keeps an earlier message from being overwritten.
    if (r.error.empty() && !o.record.empty() && !o.replay.empty())
        r.error = "--record and --replay exclude each other";
    if (r.error.empty() && !o.replay.empty() && (o.autoplay || !o.script.empty()))
        r.error = "--replay plays the recorded inputs; it excludes --script, --autoplay and --soak";
    return r;
}
