#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ef {
class Engine;
}

// One timed input of an automation script (a JSON-lines file, one object a line).
struct ScriptStep {
    enum class Kind { Press, Tap, Drag, Key, App, Screenshot, Quit, Pad };
    double at = 0;  // unscaled run seconds since launch
    Kind kind = Kind::Quit;
    std::string name;  // press: object name; key: "back"; app: pause|resume|blur|focus; screenshot: path
    ef::Vector2 from{0}, to{0};  // tap/drag points, pixels, origin top left
    double seconds = 0;          // drag length
    std::string when;            // screenshot, quit: wait for this moment of the game first
    double within = 120;         // ... for at most this many seconds after "at"
    double after = 0;            // ... and take it this many seconds after the moment came
    // pad: `name` is a button ("a", "start", ...), an axis ("rightx", ...) or "connected";
    // an axis or connection sets `value`; `seconds` holds a button (0: one frame) or an axis
    // (0: until the next axis step).
    bool padAxis = false;
    double value = 0;
};

struct ScriptParse {
    std::vector<ScriptStep> steps;  // sorted by time (stable)
    std::string error;              // "line N: ..." for the first malformed line
};

// `isCondition` tells which "when" names exist (null: any name).
ScriptParse parseScript(const std::string& text,
                        const std::function<bool(const std::string&)>& isCondition = {});

// Plays a script into the engine's input, frame by frame.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    // Before each frame, with the run's unscaled time. Returns false once a quit step ran.
    bool beforeFrame(ef::Engine& engine, double runTime);
    std::function<void(const std::string&)> onScreenshot;  // window runs take the picture
    // Answers "has this moment come?" for screenshots with "when".
    std::function<bool(const std::string&)> condition;
    bool finished() const {
        return next_ >= steps_.size() && drags_.empty() && pendingUps_.empty() && waiting_.empty() &&
               delayed_.empty() && padReleases_.empty();
    }

  private:
    void run(ef::Engine& engine, const ScriptStep& step, double runTime);
    void runPad(const ScriptStep& step, double runTime);
    struct ActiveDrag {
        int finger;
        double start;
        ScriptStep step;
    };
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::vector<ActiveDrag> drags_;
    struct PendingUp {
        int finger;
        ef::Vector2 at;
    };
    std::vector<PendingUp> pendingUps_;
    std::vector<ScriptStep> waiting_;                         // steps waiting for their moment
    std::vector<std::pair<double, ScriptStep>> delayed_;      // moment came: run at this run time
    std::vector<std::pair<double, ScriptStep>> padReleases_;  // buttons to let go, axes to centre
    bool backHeld_ = false;
    int nextFinger_ = 100;
    bool quit_ = false;
};

// Reads and parses a script file; nothing, with `error` set ("FILE: line N: ..."), when it cannot.
std::optional<std::vector<ScriptStep>> readScriptFile(
    const std::string& path, std::string& error,
    const std::function<bool(const std::string&)>& isCondition = {});
