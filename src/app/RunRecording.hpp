#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/InputAction.hpp"
#include "app/ScriptPlayer.hpp"

// The inputs of one run, each with the frame it was fed before: script steps as they came due
// and single inputs (autoplay's). Stored as JSON lines: a header with the seed, start scene and
// frame length, then one line per input, then the number of frames the run lasted.
class RunRecording {
  public:
    static constexpr int kFormat = 1;

    unsigned long long seed = 1;
    int scene = 0;
    double frameSeconds = 1.0 / 60.0;
    long long frames = 0;  // how long the run lasted

    struct Entry {
        long long frame = 0;
        bool isScript = false;
        ScriptStep step;     // isScript
        InputAction action;  // otherwise
    };
    std::vector<Entry> entries;  // in the order they were fed

    std::string toText() const;
    // Null, with `error` naming the line, for a file that is not a recording.
    static std::optional<RunRecording> parse(const std::string& text, std::string& error);
};

// A script step as one line of the script format (the same keys a script file uses).
nlohmann::json scriptStepJson(const ScriptStep& step);
