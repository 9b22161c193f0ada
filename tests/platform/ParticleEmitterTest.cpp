/*
 * Checks how an emitter bears, moves, ages and drops its particles, by stepping the fixture's
 * scene through time and reading back counts and positions. The shared emitter starts with no
 * births of its own, a one-second life and a speed of 10 along forward, so the expected numbers
 * are simple products of time, rate and speed. A test gets particles either in a burst from emit()
 * or by setting a rate and letting time pass.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/SceneObject.hpp"
#include "support/SceneFixture.hpp"

namespace {

class ParticleEmitterTest : public SceneFixture {
  protected:
    ef::SceneObject& obj = emptyScene().createObject("breath");
    // obj has to be declared first, because make() adds the emitter to it while the members are
    // being initialised.
    ef::ParticleEmitter& fx = make();

    ef::ParticleEmitter& make() {
        auto& e = obj.addComponent<ef::ParticleEmitter>();
        e.rate = 0;
        e.startLifetime = 1.0f;
        e.startSpeed = 10.0f;
        e.shape.angle = 0;
        e.shape.radius = 0;  // straight along forward: positions are predictable
        e.randomSeed = 7;
        return e;
    }
};

TEST_F(ParticleEmitterTest, BurstsAreCountedAndCappedByThePool) {
    fx.maxParticles = 50;
    fx.emit(20);
    EXPECT_EQ(fx.particleCount(), 20);
    fx.emit(100);
    EXPECT_EQ(fx.particleCount(), 50);
    fx.clear();
    EXPECT_EQ(fx.particleCount(), 0);
}

TEST_F(ParticleEmitterTest, ParticlesDieAtTheEndOfTheirLifetime) {
    fx.emit(10);
    stepSeconds(0.9f);
    ASSERT_EQ(fx.particleCount(), 10);
    const ef::Particle& p = fx.particles()[0];
    // Ten units a second for 0.9 s gives z 9, and a tenth of the life left gives alpha 0.1.
    EXPECT_NEAR(p.position.z, 9.0f, 0.3f);
    EXPECT_NEAR(fx.colorOf(p).a, 0.1f, 0.03f);  // fading toward endColor
    stepSeconds(0.2f);
    EXPECT_EQ(fx.particleCount(), 0);
}

TEST_F(ParticleEmitterTest, StopEndsBirthsButLetsTheLiveParticlesDie) {
    fx.rate = 60;
    stepSeconds(0.5f);
    EXPECT_NEAR(fx.particleCount(), 30, 2);
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_FALSE(fx.emitting);
    const int live = fx.particleCount();
    stepFrames(1);
    EXPECT_LE(fx.particleCount(), live);
    EXPECT_GT(fx.particleCount(), 0);
    stepSeconds(1.0f);
    EXPECT_EQ(fx.particleCount(), 0);
    fx.emitting = true;  // the switch alone starts births again
    stepSeconds(0.5f);
    EXPECT_GT(fx.particleCount(), 20);
}

TEST_F(ParticleEmitterTest, SimulateRunsAheadAtOnce) {
    fx.rate = 50;
    fx.simulate(0.2f);
    // 50 births a second over 0.2 s make 10, and one born at the very start would reach z 2.
    EXPECT_NEAR(fx.particleCount(), 10, 1);
    float farthest = 0;
    for (const auto& p : fx.particles()) farthest = std::max(farthest, p.position.z);
    EXPECT_GT(farthest, 1.5f);  // the first ones have flown for most of the 0.2 s
}

TEST_F(ParticleEmitterTest, TimeScaleZeroFreezesEverything) {
    fx.rate = 30;
    stepSeconds(0.5f);
    const int live = fx.particleCount();
    const ef::Vector3 first = fx.particles()[0].position;
    ef::Time::setTimeScale(0);
    stepSeconds(2.0f);
    EXPECT_EQ(fx.particleCount(), live);
    EXPECT_EQ(fx.particles()[0].position, first);
}

TEST_F(ParticleEmitterTest, WorldParticlesStayBehindAMovingEmitterLocalOnesFollow) {
    auto& world = make();
    world.simulationSpace = ef::ParticleSimulationSpace::World;
    // With no speed of their own, only the emitter's move to x 5 can part the two particles.
    world.startSpeed = fx.startSpeed = 0;
    fx.emit(1);
    world.emit(1);
    obj.transform().localPosition = {5, 0, 0};
    stepFrames(1);
    EXPECT_NEAR(fx.worldPosition(fx.particles()[0]).x, 5.0f, 1e-4f);
    EXPECT_NEAR(world.worldPosition(world.particles()[0]).x, 0.0f, 1e-4f);
}

TEST_F(ParticleEmitterTest, NonLoopingEmitterStopsAfterItsDurationAndPlayRestartsIt) {
    fx.loop = false;
    fx.duration = 0.5f;
    fx.rate = 20;
    fx.play();
    stepSeconds(1.0f);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(fx.isAlive());
    const int born = fx.particleCount();
    // 20 a second for 0.5 s make 10; with a life of a full second they are still there at 1.0 s.
    EXPECT_NEAR(born, 10, 1);
    fx.play();
    EXPECT_TRUE(fx.isPlaying());
}

TEST_F(ParticleEmitterTest, PlayOnAwakeOffStartsWithoutEmitting) {
    ef::SceneObject& flames = scene().createObject("playerBurining");
    // Switched off before the component is added, so playOnAwake can be cleared before the object
    // becomes active with it.
    flames.setActive(false);
    auto& e = flames.addComponent<ef::ParticleEmitter>();
    e.playOnAwake = false;
    flames.setActive(true);
    stepSeconds(0.5f);
    EXPECT_EQ(e.particleCount(), 0);
    e.emitting = true;
    stepSeconds(0.5f);
    EXPECT_GT(e.particleCount(), 0);
}

}  // namespace
