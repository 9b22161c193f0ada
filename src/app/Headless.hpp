#pragma once
#include "app/Cli.hpp"

// Runs the game without a window at a fixed frame clock; returns the process exit code.
int runHeadless(const CliOptions& options);
