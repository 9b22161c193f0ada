#pragma once
#include <optional>
#include <string>
#include <vector>

// What the command line asked for.
struct CliOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<int> scene;  // start scene; the menu when absent
    double seconds = 0;        // headless: run time in real seconds (0: see headlessLength())
    unsigned long long seed = 1;
    std::string dataDir;
    std::string settingsFile;
    std::optional<bool> online;  // --online / --offline force reachability
    std::string script;
    std::string dumpState;
    std::string record;
    std::string replay;
    bool autoplay = false;
    double soakSeconds = 0;  // --soak: autoplay until this much match time, checking as it goes
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool gles = false;  // ask for OpenGL ES 3.0 only
    int benchFrames = 0;
    float frameSeconds = 1.0f / 60.0f;  // headless fixed frame
    int lives = -1;                     // QA: lives at match start instead of the power gun's (-1: off)
};

struct CliResult {
    CliOptions options;
    std::string error;  // non-empty: print it and exit non-zero
};

// Every number is checked finite and in range; a refusal names the value refused.
CliResult parseCli(const std::vector<std::string>& args);
std::string cliUsage();
