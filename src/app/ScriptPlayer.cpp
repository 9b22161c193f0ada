/*
 * Turns a JSON-lines script into timed steps and plays them into the engine's input. Parsing
 * checks each object against a table of step rules, stops at the first bad line and hands over the
 * steps sorted by time. For playing, beforeFrame first finishes what earlier frames left open,
 * then looks at steps that wait for a moment, and starts newly due steps last. A started touch,
 * key or pad button leaves its release in the player's state for a later call, so it goes down in
 * one frame and up in another.
 */
#include "app/ScriptPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/ui/Button.hpp"

namespace {
using nlohmann::json;

// Reads an [x, y] pair. The finite check comes after the narrowing to float, so a number that fits
// a double but not a float is refused too. `out` is already overwritten when that check fails.
bool point(const json& j, ef::Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// {"button": "a", "seconds": 0.2} | {"axis": "rightx", "value": 0.5, "seconds": 1} | {"connected": false}
std::string parsePadStep(const json& p, ScriptStep& s) {
    if (!p.is_object()) return "\"pad\" takes an object";
    s.kind = ScriptStep::Kind::Pad;
    if (p.contains("seconds")) {
        if (!p["seconds"].is_number() || !(p["seconds"].get<double>() >= 0) ||
            p["seconds"].get<double>() > 3600)
            return "\"seconds\" must be a number from 0 to 3600";
        s.seconds = p["seconds"].get<double>();
    }
    const int kinds =
        (p.contains("button") ? 1 : 0) + (p.contains("axis") ? 1 : 0) + (p.contains("connected") ? 1 : 0);
    if (kinds != 1) return "\"pad\" takes one of button, axis, connected";
    if (p.contains("button")) {
        // The name is looked up here so that the player can dereference the result of the same
        // lookup later without a check.
        if (!p["button"].is_string() || !ef::GamePad::buttonNamed(p["button"].get<std::string>()))
            return "\"button\" names no controller button";
        s.name = p["button"].get<std::string>();
    } else if (p.contains("axis")) {
        if (!p["axis"].is_string() || !ef::GamePad::axisNamed(p["axis"].get<std::string>()))
            return "\"axis\" names no controller axis";
        if (!p.contains("value") || !p["value"].is_number() || !(std::fabs(p["value"].get<double>()) <= 1))
            return "\"value\" must be a number from -1 to 1";
        s.name = p["axis"].get<std::string>();
        s.padAxis = true;
        s.value = p["value"].get<double>();
    } else {
        if (!p["connected"].is_boolean()) return "\"connected\" takes true or false";
        s.name = "connected";
        s.value = p["connected"].get<bool>() ? 1 : 0;
    }
    return {};
}

// Scripts speak in top-left pixels; the engine's touches are bottom-left.
ef::Vector2 toEngine(ef::Vector2 p) { return {p.x, static_cast<float>(ef::Screen::height()) - p.y}; }

// A number of seconds from `lo` to `hi`; JSON's 1e999 reads as infinity and is refused too.
bool seconds(const json& j, double lo, double hi, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out) && out >= lo && out <= hi;
}

constexpr double kMaxSeconds = 3600;
constexpr double kMaxAt = 1e7;

using Condition = std::function<bool(const std::string&)>;
// Reads the step's own value (and its extra keys) into `s`; an empty answer means it fits.
using StepReader = std::string (*)(const json& j, ScriptStep& s, const Condition& isCondition);

// One row per step name: the keys it may carry besides "at", and how it is read.
struct StepRule {
    const char* name;
    std::vector<std::string_view> extraKeys;
    StepReader read;
};

// This reader and those below index their own key directly: parseScript calls a reader after it
// has found that key, and indexing a missing key of a const json is not allowed.
std::string readPress(const json& j, ScriptStep& s, const Condition&) {
    if (!j["press"].is_string() || j["press"].get<std::string>().empty())
        return "\"press\" takes an object name";
    s.kind = ScriptStep::Kind::Press;
    s.name = j["press"].get<std::string>();
    return {};
}

std::string readTap(const json& j, ScriptStep& s, const Condition&) {
    if (!point(j["tap"], s.from)) return "\"tap\" takes [x, y]";
    s.kind = ScriptStep::Kind::Tap;
    s.to = s.from;
    return {};
}

std::string readDrag(const json& j, ScriptStep& s, const Condition&) {
    const json& d = j["drag"];
    if (!d.is_array() || d.size() != 2 || !point(d[0], s.from) || !point(d[1], s.to))
        return "\"drag\" takes [[x0, y0], [x1, y1]]";
    s.kind = ScriptStep::Kind::Drag;
    // The default length, set before the optional key is read. An explicit 0 is kept and makes the
    // finger jump to the end point on the next frame.
    s.seconds = 0.5;
    if (j.contains("seconds") && !seconds(j["seconds"], 0, kMaxSeconds, s.seconds))
        return "\"seconds\" must be a number from 0 to 3600";
    return {};
}

std::string readKey(const json& j, ScriptStep& s, const Condition&) {
    if (j["key"] != "back") return "\"key\" knows only \"back\"";
    s.kind = ScriptStep::Kind::Key;
    s.name = "back";
    return {};
}

std::string readApp(const json& j, ScriptStep& s, const Condition&) {
    const std::string v = j["app"].is_string() ? j["app"].get<std::string>() : "";
    if (v != "pause" && v != "resume" && v != "blur" && v != "focus")
        return "\"app\" takes pause, resume, blur or focus";
    s.kind = ScriptStep::Kind::App;
    s.name = v;
    return {};
}

// "when", "within" and "after": the step waits for a moment of the game first.
std::string readMoment(const json& j, ScriptStep& s, const Condition& isCondition) {
    // Without "when" the step keeps an empty `when` and runs as soon as it is due, so "after" and
    // "within" then have no effect.
    if (j.contains("when")) {
        if (!j["when"].is_string() || (isCondition && !isCondition(j["when"].get<std::string>())))
            return "\"when\" names no moment of the game";
        s.when = j["when"].get<std::string>();
    }
    if (j.contains("after") && !seconds(j["after"], 0, kMaxSeconds, s.after))
        return "\"after\" takes seconds from 0 to 3600";
    if (j.contains("within") && !seconds(j["within"], 0, kMaxSeconds, s.within))
        return "\"within\" takes seconds from 0 to 3600";
    return {};
}

std::string readScreenshot(const json& j, ScriptStep& s, const Condition& isCondition) {
    if (!j["screenshot"].is_string() || j["screenshot"].get<std::string>().empty())
        return "\"screenshot\" takes a file name";
    s.kind = ScriptStep::Kind::Screenshot;
    s.name = j["screenshot"].get<std::string>();
    return readMoment(j, s, isCondition);
}

std::string readPad(const json& j, ScriptStep& s, const Condition&) { return parsePadStep(j["pad"], s); }

std::string readQuit(const json& j, ScriptStep& s, const Condition& isCondition) {
    if (j["quit"] != true) return "\"quit\" takes true";
    s.kind = ScriptStep::Kind::Quit;
    return readMoment(j, s, isCondition);
}

// The table is not changed after its first use, so parseScript may keep a pointer to a row. A new
// step kind needs a row here, a reader above and a case in ScriptPlayer::run. Keys missing from
// the row make the line fail.
const std::vector<StepRule>& stepRules() {
    static const std::vector<StepRule> rules = {
        {"press", {}, readPress},
        {"tap", {}, readTap},
        {"drag", {"seconds"}, readDrag},
        {"key", {}, readKey},
        {"app", {}, readApp},
        {"screenshot", {"when", "after", "within"}, readScreenshot},
        {"pad", {}, readPad},
        {"quit", {"when", "after", "within"}, readQuit},
    };
    return rules;
}

std::string stepNames() {
    std::string names;
    for (const StepRule& r : stepRules()) names += (names.empty() ? "" : ", ") + std::string(r.name);
    return names;
}

}  // namespace

// Checks run from general to particular: a valid object, "at", exactly one step key, no stray
// keys, and then the step's own reader, which relies on its key being there.
ScriptParse parseScript(const std::string& text, const std::function<bool(const std::string&)>& isCondition) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Clears the steps read so far, so a caller gets either a whole script or an error, never the
    // first half of one.
    auto fail = [&](const std::string& why) {
        out.error = "line " + std::to_string(lineNo) + ": " + why;
        out.steps.clear();
        return out;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); })) continue;
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        ScriptStep s;
        if (!j.contains("at") || !seconds(j["at"], 0, kMaxAt, s.at))
            return fail("\"at\" must be a number of seconds from 0 to 1e7");
        const StepRule* rule = nullptr;
        int actions = 0;
        for (const StepRule& r : stepRules()) {
            if (!j.contains(r.name)) continue;
            // Counting the matches rather than stopping at the first catches a line such as {"at":
            // 1, "key": "back", "quit": true}, which counts 2. Past the check below, `rule` is not
            // null.
            ++actions;
            rule = &r;
        }
        if (actions != 1) return fail("exactly one of " + stepNames() + " is needed");
        // A misspelt key would be dropped without a word, and the step would do something else.
        for (const auto& [key, value] : j.items()) {
            const bool known =
                key == "at" || key == rule->name ||
                std::find(rule->extraKeys.begin(), rule->extraKeys.end(), key) != rule->extraKeys.end();
            if (!known) return fail("unknown key \"" + key + "\" in a " + rule->name + " step");
        }
        if (std::string why = rule->read(j, s, isCondition); !why.empty()) return fail(why);
        out.steps.push_back(std::move(s));
    }
    // beforeFrame walks the steps with one index and stops at the first that is not due, so they
    // must be in time order. Stable sorting keeps steps with equal "at" in file order.
    std::stable_sort(out.steps.begin(), out.steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return out;
}

// Works through the lists in a fixed order. `waiting_` comes before `delayed_`, so a step whose
// moment has come with "after" 0 runs in the same call. The 1e-9 in the time comparisons absorbs
// rounding: a step due at 0.3 is not put off a frame by a run time of 0.29999999999.
bool ScriptPlayer::beforeFrame(ef::Engine& engine, double runTime) {
    // Releases from the previous frame first, so a tap is one frame down and one frame up.
    for (const auto& up : pendingUps_) ef::Input::fingerUp(up.finger, up.at);
    pendingUps_.clear();
    if (backHeld_) {
        ef::Input::keyUp(ef::Key::Escape);
        backHeld_ = false;
    }
    // Lets go of pads whose hold has run out: a button held for 0.2 s from run time 3.0 goes up on
    // the first frame at 3.2 or later.
    for (auto it = padReleases_.begin(); it != padReleases_.end();) {
        if (it->first > runTime + 1e-9) {
            ++it;
            continue;
        }
        if (it->second.padAxis) {
            ef::GamePad::setAxis(*ef::GamePad::axisNamed(it->second.name), 0.0f);
        } else {
            ef::GamePad::buttonUp(*ef::GamePad::buttonNamed(it->second.name));
        }
        it = padReleases_.erase(it);
    }
    for (auto it = drags_.begin(); it != drags_.end();) {
        // t runs from 0 to 1 and is capped, so a late frame does not overshoot. With 0.5 s from x
        // = 100 to x = 300, a quarter second in gives t = 0.5 and x = 200. Length 0 goes straight
        // to the end and avoids a division by zero.
        const double t = it->step.seconds > 0 ? std::min(1.0, (runTime - it->start) / it->step.seconds) : 1.0;
        const ef::Vector2 p = it->step.from + (it->step.to - it->step.from) * static_cast<float>(t);
        ef::Input::fingerMove(it->finger, toEngine(p));
        if (t >= 1.0) {
            // The finger is lifted at the start of the next call, so the engine gets one frame
            // with it at the end point.
            pendingUps_.push_back({it->finger, toEngine(it->step.to)});
            it = drags_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // With no `condition` set, the step waits out its time. The limit counts from the step's
        // "at", not from when it began to wait: with "at" 10 and "within" 120 it is given up on
        // the first frame past 130.
        const bool now = condition && condition(it->when);
        if (now || runTime > it->at + it->within) {
            ScriptStep step = *it;
            // A moment that never came is met as it is; a screenshot's moment that came must still
            // hold "after" on (below).
            if (!now) {
                ef::Log::write("script: " + step.when + " did not come (or never lasted its wait); " +
                               (step.kind == ScriptStep::Kind::Quit ? "quit" : "screenshot taken") +
                               " anyway");
                // An empty `when` keeps the delayed loop from testing the moment again; the step
                // still waits out its "after".
                step.when.clear();
            }
            it = waiting_.erase(it);
            delayed_.emplace_back(runTime + step.after, step);
        } else {
            ++it;
        }
    }
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->first <= runTime + 1e-9) {
            ScriptStep step = it->second;
            it = delayed_.erase(it);
            // The moment ended before its picture (the scope went down for a shot, say): wait
            // for it to come again rather than name a picture for what it no longer shows.
            if (step.kind == ScriptStep::Kind::Screenshot && !step.when.empty() && condition &&
                !condition(step.when)) {
                // Back in the waiting list it keeps its first deadline, since `at` and `within`
                // are unchanged. A quit is not sent back: once its moment has come it goes ahead.
                waiting_.push_back(step);
                continue;
            }
            // run() would park a step that still has a `when` in the waiting list again.
            step.when.clear();
            run(engine, step, runTime);
        } else {
            ++it;
        }
    }
    while (next_ < steps_.size() && steps_[next_].at <= runTime + 1e-9) run(engine, steps_[next_++], runTime);
    // A quit waits for screenshots still looking for their moment.
    return !(quit_ && waiting_.empty() && delayed_.empty());
}

void ScriptPlayer::run(ef::Engine& engine, const ScriptStep& s, double runTime) {
    switch (s.kind) {
        case ScriptStep::Kind::Press: {
            // The active scene is searched first, so its button wins over one of the same name
            // among the survivors. The button is pressed directly, with no touch to release later;
            // a failure is logged and the script goes on.
            ef::Button* b = ef::ui::findButton(ef::SceneManager::activeScene(), s.name);
            if (!b) b = ef::ui::findButton(engine.scenes().survivors(), s.name);
            if (!b) {
                ef::Log::write("script: no active button named " + s.name);
            } else if (!b->press()) {
                ef::Log::write("script: " + s.name + " cannot be tapped now");
            }
            break;
        }
        case ScriptStep::Kind::Tap: {
            // A fresh id for each touch keeps a tap made during a drag from lifting the drag's
            // finger.
            const int f = nextFinger_++;
            ef::Input::fingerDown(f, toEngine(s.from));
            pendingUps_.push_back({f, toEngine(s.from)});
            break;
        }
        case ScriptStep::Kind::Drag: {
            const int f = nextFinger_++;
            ef::Input::fingerDown(f, toEngine(s.from));
            drags_.push_back({f, runTime, s});
            break;
        }
        case ScriptStep::Kind::Key:
            ef::Input::keyDown(ef::Key::Escape);
            backHeld_ = true;
            break;
        case ScriptStep::Kind::App:
            if (s.name == "pause") engine.postApplicationPause(true);
            if (s.name == "resume") engine.postApplicationPause(false);
            if (s.name == "blur") engine.postApplicationFocus(false);
            if (s.name == "focus") engine.postApplicationFocus(true);
            break;
        case ScriptStep::Kind::Screenshot:
            if (!s.when.empty()) {
                waiting_.push_back(s);
                break;
            }
            if (onScreenshot) {
                onScreenshot(s.name);
            } else {
                ef::Log::write("script: screenshots need the window; skipped " + s.name);
            }
            break;
        case ScriptStep::Kind::Quit:
            if (!s.when.empty()) {
                waiting_.push_back(s);
                break;
            }
            // Just a mark: beforeFrame answers false once no step is waiting or delayed.
            quit_ = true;
            break;
        case ScriptStep::Kind::Pad:
            runPad(s, runTime);
            break;
    }
}

// Sets the pad's state and books its release in `padReleases_`. If rightx is set for 2 s at run
// time 1, its return is booked for 3; another rightx step at 2 removes that booking, so the new
// value is not zeroed at 3.
void ScriptPlayer::runPad(const ScriptStep& s, double runTime) {
    if (s.name == "connected") {
        ef::GamePad::setConnected(s.value != 0);
        return;
    }
    ef::GamePad::setConnected(true);  // a pad that is used is there
    if (s.padAxis) {
        const ef::PadAxis a = *ef::GamePad::axisNamed(s.name);
        // A newer step on the same axis replaces an older one's return to centre.
        std::erase_if(padReleases_,
                      [&](const auto& r) { return r.second.padAxis && r.second.name == s.name; });
        ef::GamePad::setAxis(a, static_cast<float>(s.value));
        if (s.seconds > 0) padReleases_.emplace_back(runTime + s.seconds, s);
        return;
    }
    ef::GamePad::buttonDown(*ef::GamePad::buttonNamed(s.name));
    // Held at least one frame: released before a later frame, never the one it went down in.
    padReleases_.emplace_back(runTime + std::max(s.seconds, 1e-6), s);
}

// Puts the path in front of a parse error; on success `error` is left untouched.
std::optional<std::vector<ScriptStep>> readScriptFile(
    const std::string& path, std::string& error, const std::function<bool(const std::string&)>& isCondition) {
    auto text = ef::FileAccess::readText(path);
    if (!text) {
        error = "cannot read script " + path;
        return std::nullopt;
    }
    ScriptParse parsed = parseScript(*text, isCondition);
    if (!parsed.error.empty()) {
        error = path + ": " + parsed.error;
        return std::nullopt;
    }
    return std::move(parsed.steps);
}
