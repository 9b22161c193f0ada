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
// Named moments a script can wait for before a screenshot: dragonsInView, scoped, bulletTime,
// houseBurning, attackMovie, reviveOffer, gameOver. Unknown names never hold.
bool gameConditionHolds(ef::Engine& engine, const std::string& name);
bool isGameCondition(const std::string& name);
// The one-screen summary a headless run prints.
std::string stateSummary(const nlohmann::json& state);
