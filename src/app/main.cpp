/*
 * Parses the command line, answers errors, help and version itself, and otherwise returns the exit
 * code of the headless run or the player.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Cli.hpp"
#include "app/Headless.hpp"

int runPlayer(const CliOptions& options);  // PlayerMain.cpp

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const CliResult cli = parseCli(args);
    // Checked first, so a parse error wins over help and version.
    if (!cli.error.empty()) {
        std::fprintf(stderr, "emberfall: %s\n%s", cli.error.c_str(), cliUsage().c_str());
        return 2;
    }
    if (cli.options.help) {
        std::printf("%s", cliUsage().c_str());
        return 0;
    }
    if (cli.options.version) {
        std::printf("emberfall %s\n", EMBERFALL_VERSION);
        return 0;
    }
    if (cli.options.headless) return runHeadless(cli.options);
    return runPlayer(cli.options);
}
