#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/Cli.hpp"
#include "platform/engine/Engine.hpp"

// The game set up for a run: settings, data path, preferences, network answer, random seed, the
// engine with its build list, and the first scene loaded. Shared by the window and headless runs.
class GameRuntime {
  public:
    // Returns null and sets `error` when the run cannot start (an unreadable settings file).
    static std::unique_ptr<GameRuntime> create(const CliOptions& options, std::string& error);
    // create() in two steps: prepare() reads the settings and opens the preferences; start()
    // builds the engine and loads the first scene. Between them the window can open on
    // another thread, provided that thread leaves the preferences and the game alone.
    static std::unique_ptr<GameRuntime> prepare(const CliOptions& options, std::string& error);
    void start();
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    ef::Engine& engine() { return *engine_; }
    void frame(float realDt);
    // QA --lives: once per match, after the power gun set its lives (the window loop calls it
    // before each frame; frame() does it itself).
    void applyQaLives();
    // Closes the preferences store cleanly; safe to call twice.
    void shutdown();

  private:
    GameRuntime() = default;
    std::unique_ptr<ef::Engine> engine_;
    int qaLives_ = -1;
    std::optional<int> firstScene_;
    ef::Ref<ef::Component> livesGivenTo_;
    bool shutDown_ = false;
};
