/*
 * Times two ray queries and a simulation step against the same fixed scene. buildRange fills a
 * fresh world by index arithmetic alone, with no random numbers, so the three benchmarks start
 * from identical bodies. The two ray benchmarks never step their world, so each iteration casts
 * the same ray at an unchanged scene; the step benchmark lets its world evolve from one iteration
 * to the next.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/physics/PhysicsWorld.hpp"

namespace {

// A sniper's line of fire: 150 colliders of every shape strung along 6000 units, a few off the
// line, with a trigger and a flying bullet body, like a busy match seen down the scope.
std::unique_ptr<ef::PhysicsWorld> buildRange() {
    auto world = std::make_unique<ef::PhysicsWorld>();
    for (int i = 0; i < 150; ++i) {
        ef::BodyDesc desc;
        desc.kind = i % 5 == 0 ? ef::BodyKind::Kinematic : ef::BodyKind::Static;
        switch (i % 3) {
            case 0:
                desc.shape = ef::PhysicsShape::box({1.5f, 1.0f, 2.0f});
                break;
            case 1:
                desc.shape = ef::PhysicsShape::sphere(1.2f);
                break;
            default:
                desc.shape = ef::PhysicsShape::capsule(0.6f, 3.0f, {0, 0.5f, 0}, i % 2 ? 1 : 2);
                break;
        }
        const float offLine = i % 4 == 0 ? 6.0f : 0.0f;  // a quarter sit beside the ray
        // Centres run from z = 40 to z = 6000, so the last one, at i = 149, sits exactly at the
        // full length of the benchmarks' ray.
        desc.position = {offLine, 0.0f, 40.0f * static_cast<float>(i + 1)};
        desc.layer = i % 7 == 0 ? 4 : 0;
        world->createBody(desc);
    }
    ef::BodyDesc trigger;
    trigger.kind = ef::BodyKind::Trigger;
    trigger.shape = ef::PhysicsShape::box({2, 2, 2});
    trigger.position = {0, 10, 300};
    world->createBody(trigger);
    ef::BodyDesc bullet;
    bullet.kind = ef::BodyKind::Dynamic;
    bullet.shape = ef::PhysicsShape::sphere(0.05f);
    bullet.position = {0, 20, 0};
    bullet.useGravity = false;
    const ef::BodyHandle shot = world->createBody(bullet);
    world->setVelocity(shot, {0, 0, 790});
    return world;
}

void BM_RaycastAll6000(benchmark::State& state) {
    auto world = buildRange();
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = world->raycastAll({0, 0, 0}, {0, 0, 1}, 6000.0f, ef::kDefaultRaycastLayers);
        hits = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RaycastAll6000);

void BM_RaycastFirst6000(benchmark::State& state) {
    auto world = buildRange();
    for (auto _ : state) {
        auto result = world->raycast({0, 0, 0}, {0, 0, 1}, 6000.0f, -738197525);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RaycastFirst6000);

void BM_WorldStep(benchmark::State& state) {
    auto world = buildRange();
    // The world is not rebuilt between iterations: at 790 units a second the bullet covers about
    // 15.8 units per 0.02 step, so it is beyond the last collider after roughly 380 steps.
    for (auto _ : state) world->step(0.02f);
}
BENCHMARK(BM_WorldStep);

}  // namespace
