/*
 * Gives each test a fixed random seed and steps the engine by a chosen frame time. The time scale
 * is set back to 1 afterwards, since it outlives the fixture.
 */
#include "support/SceneFixture.hpp"

#include "platform/core/Random.hpp"

SceneFixture::SceneFixture() { ef::Random::seed(1); }

SceneFixture::~SceneFixture() { ef::Time::setTimeScale(1); }

int SceneFixture::addScene(const std::string& name, std::function<void(ef::Scene&)> builder, bool load) {
    engine.scenes().addToBuildList(name, std::move(builder));
    const int index = engine.scenes().buildListSize() - 1;
    if (load) engine.scenes().loadNow(index);
    return index;
}

ef::Scene& SceneFixture::emptyScene() {
    addScene("Empty", [](ef::Scene&) {});
    return scene();
}

void SceneFixture::stepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
}

void SceneFixture::stepSeconds(float seconds, float dt) {
    // Adding 0.5 rounds to the nearest frame: 0.33 s at 0.1 s gives 3.
    const int n = static_cast<int>(seconds / dt + 0.5f);
    stepFrames(n, dt);
}

bool SceneFixture::stepUntil(const std::function<bool()>& done, float maxSeconds, float dt) {
    for (float t = 0; t < maxSeconds; t += dt) {
        if (done()) return true;
        engine.frame(dt);
    }
    // Checks the result of the last frame too.
    return done();
}
