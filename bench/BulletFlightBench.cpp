// One sniper bullet's whole flight in the real game scene: every frame from the shot until the
// bullet is removed, with its physics steps, impact and detection rays and, when it sees a
// target, the bullet-time camera with its clearance rays. Each flight is set against as many
// frames without a bullet; the settling after it (slow motion easing back) is in neither.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "BenchGame.hpp"
#include "Figures.hpp"
#include "match/PrefKeys.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/storage/Prefs.hpp"
#include "platform/time/Time.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/DamageManager.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/Gun.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct GameScene {
    std::unique_ptr<ef::Engine> engine;
    ef::Scene* scene = nullptr;
    FPSController* look = nullptr;

    GameScene() {
        BenchGame::prepare(7);
        ef::Prefs::setInt(PrefKeys::STM, 1);
        ef::Screen::setSize(1280, 720);
        engine = std::make_unique<ef::Engine>();
        BenchGame::open(*engine);
        scene = &engine->scenes().active();
        engine->frame(kFrame);
        look = scene->findObjectOfType<FPSController>();
        look->Noise = false;
    }
    ~GameScene() {
        engine.reset();
        BenchGame::restore();
    }
    ef::Camera& eyes() const { return *Gun::instance->NormalCamera; }

    void aimAt(const ef::Vector3& p) {
        for (int round = 0; round < 4; ++round) {
            const ef::Vector3 d = p - eyes().transform().position();
            look->rotationX = look->rotationXtemp = std::atan2(d.x, d.z) * ef::Math::kRad2Deg;
            look->rotationY = look->rotationYtemp =
                std::atan2(d.y, std::hypot(d.x, d.z)) * ef::Math::kRad2Deg;
            for (int i = 0; i < 20; ++i) engine->frame(kFrame);
        }
    }
    // Spawns the rifle's bullet along the line of sight, as the gun does.
    ef::Ref<AS_Bullet> fire() const {
        ef::Transform& t = eyes().transform();
        ef::SceneObject& b = ef::instantiate(*Gun::instance->Bullets, t.position(), t.rotation());
        return b.getComponent<AS_Bullet>();
    }
    // Frames until the bullet is gone; returns how many.
    int flyOut(const ef::Ref<AS_Bullet>& bullet) const {
        int frames = 0;
        while (bullet && frames < 60 * 60) {
            engine->frame(kFrame);
            ++frames;
        }
        return frames;
    }
    // Lets bullet time and the time scale settle before the next shot.
    void settle() const {
        for (int i = 0; i < 60 * 3; ++i) engine->frame(kFrame);
    }
};

// The frames without a bullet a flight is set against: as many just before the shot as after
// the flight has settled, so what the dragons and the machine do over the round cancels out.
constexpr int kBaselineFrames = 120;
// Enough rounds that the median holds from run to run on a busy machine.
constexpr int kRounds = 61;

// A minute of the match before the first round: the dragons' sounds are made the first time
// each is heard, and one made inside a round would count millions of instructions against it.
constexpr int kWarmUpFrames = 60 * 60;

// Each round flies one bullet out and runs frames without one on either side of it, all timed;
// the bullet's own cost is the flight less as many frames at the baseline's mean. A first
// flight, not timed, builds what a shot makes on first use (its sounds, the impact's pools).
// The figure is the median and spread over the rounds.
void runFlights(benchmark::State& state, GameScene& game, const std::function<void()>& before,
                const std::string& figure) {
    using Clock = std::chrono::steady_clock;
    const auto frames = [&game](int n) {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) game.engine->frame(kFrame);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) game.engine->frame(kFrame);
    before();
    game.settle();
    game.flyOut(game.fire());
    long flown = 0;
    std::vector<double> costs;  // per round, ms
    for (auto _ : state) {
        before();
        game.settle();
        const double ahead = frames(kBaselineFrames);
        const auto t0 = Clock::now();
        const ef::Ref<AS_Bullet> bullet = game.fire();
        const int n = game.flyOut(bullet);
        const double flight = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        game.settle();
        const double after = frames(kBaselineFrames);
        costs.push_back(flight - n * (ahead + after) / (2.0 * kBaselineFrames));
        flown += n;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["frames/flight"] = static_cast<double>(flown) / rounds;
    state.counters["median_cost_ms"] = Figures::of(costs).median;
    Figures::add(figure, "as many frames without a bullet (120 before the shot, 120 after), same round",
                 costs, "ms", figure.find("bullet time") != std::string::npos ? "<= 0.5 ms" : "-");
}

// Into a house of the village: struck after about half a second, removed two seconds later.
void BM_BulletFlightIntoTheVillage(benchmark::State& state) {
    GameScene game;
    game.aimAt({-30, 5, 330});
    runFlights(
        state, game, [] {}, "a bullet's flight into the village");
}
BENCHMARK(BM_BulletFlightIntoTheVillage)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// At a practice target: seen at launch, followed by the bullet-time camera in slow motion.
void BM_BulletFlightInBulletTime(benchmark::State& state) {
    GameScene game;
    ef::SceneObject* target = game.scene->findAny("PracticeTarget1");
    game.aimAt(target->findChild("TargetBullseye")->transform().position());
    runFlights(
        state, game,
        [target] {
            target->setActive(true);
            target->getComponent<DamageManager>()->HP = 1000000;
        },
        "a bullet's flight in bullet time");
}
BENCHMARK(BM_BulletFlightInBulletTime)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace
