#include <cstdio>

#include "app/Cli.hpp"
#include "app/Headless.hpp"

// The windowed player; until the window exists it plays the run headless.
int runPlayer(const CliOptions& options) {
    std::fprintf(stderr, "emberfall: no window yet, running headless\n");
    CliOptions o = options;
    o.headless = true;
    if (o.seconds <= 0) o.seconds = 30;
    if (!o.scene) o.scene = 1;
    return runHeadless(o);
}
