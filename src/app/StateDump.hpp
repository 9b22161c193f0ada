#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace ef {
class Engine;
}

// The game's state as one JSON object: scene, score, lives, flags, dragons, shown panels, every
// preference, the last log lines.
nlohmann::json dumpState(ef::Engine& engine);
bool writeStateDump(ef::Engine& engine, const std::string& path);
// The one-screen summary a headless run prints.
std::string stateSummary(const nlohmann::json& state);
