#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Engine.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/time/Time.hpp"

// Owns an engine with one scene made by the test, and steps frames at a fixed clock.
class SceneFixture : public ::testing::Test {
  protected:
    SceneFixture();
    ~SceneFixture() override;

    ef::Engine engine;

    ef::Scene& scene() { return engine.scenes().active(); }
    // Adds a scene to the build list (index = order) and, with `load`, loads it at once.
    int addScene(const std::string& name, std::function<void(ef::Scene&)> builder, bool load = true);
    // An empty scene that is loaded and live: objects created in it come to life at once.
    ef::Scene& emptyScene();
    void stepFrames(int n, float dt = 1.0f / 60.0f);
    void stepSeconds(float seconds, float dt = 1.0f / 60.0f);
    // Steps until `done` holds or `maxSeconds` of real frame time passed; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, float maxSeconds, float dt = 1.0f / 60.0f);
};
