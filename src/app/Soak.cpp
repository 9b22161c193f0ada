/*
 * Watches a long run of the game and judges whether it stayed healthy. beforeFrame and afterFrame
 * must bracket each frame: together they spot scene loads, add up match time and start a check
 * every few run seconds. A check tests seats and the physics step at once, and stores object
 * counts and memory samples for later. passed() compares those figures over the whole run, and
 * report() turns them and the collected failures into text.
 */
#include "app/Soak.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "dragons/AttackDragon.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/DragonSpawn.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"

namespace {

constexpr double kCheckEvery = 5;  // run seconds between checks
constexpr std::size_t kMiB = std::size_t{1024} * 1024;

bool isMatchScene(int index) { return index == 1 || index == 2; }

// Free seats and the seats held by live dragons: each seat at most once, all of them in range.
template <class Mover>
std::string seatProblem(const std::vector<int>& free, int seats, ef::Engine& engine, const char* what) {
    // Free seats go into the set first, then the dragons' seats; a number that is already there is
    // the failure. With free seats {1, 3} and a dragon on 3, the insert returns false. A seat
    // found in neither place is not reported.
    std::set<int> seen;
    for (int s : free) {
        if (s < 1 || s > seats) return std::string(what) + " list holds seat " + std::to_string(s);
        if (!seen.insert(s).second)
            return std::string(what) + " list holds seat " + std::to_string(s) + " twice";
    }
    std::string problem;
    engine.forEachActiveObject([&](ef::SceneObject& o) {
        // The walk cannot be stopped from here, so after the first problem the remaining objects
        // are skipped. Seat 0 means the dragon holds none.
        if (!problem.empty() || !o.isLive() || o.isTemplate()) return;
        auto* m = o.getComponent<Mover>();
        if (!m || !m->enabled() || m->isDead || m->seat == 0) return;
        // Compiled in for movers that have dying(); a dying dragon does not count as holding its
        // seat.
        if constexpr (requires(Mover & x) { x.dying(); }) {
            if (m->dying()) return;
        }
        if (!seen.insert(m->seat).second)
            problem = std::string(what) + " seat " + std::to_string(m->seat) +
                      " is both free and flown, or flown twice";
    });
    return problem;
}

}  // namespace

Soak::Soak(double matchSeconds) : targetSeconds_(matchSeconds) {}

std::size_t Soak::residentBytes() {
    // The second number in statm is the resident size in pages: 25600 pages of 4096 bytes make 100
    // MiB. If it cannot be read, the sample is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Noted before the frame because reloading the same scene leaves the build index unchanged, and
// afterFrame could not see such a restart.
void Soak::beforeFrame(ef::Engine& engine) { loadComing_ = engine.scenes().loadPending(); }

void Soak::afterFrame(ef::Engine& engine, double dt) {
    ++frames_;
    runSeconds_ += dt;
    const int index = engine.scenes().active().buildIndex();
    // Scene 1 loading again as 1 counts a match and a restart, 0 to 1 a match, and 1 to 0 a return
    // to the menu.
    if (loadComing_ || index != sceneIndex_) {
        if (isMatchScene(index)) {
            ++matches_;
            if (isMatchScene(sceneIndex_)) ++restarts_;
        } else if (index == 0 && isMatchScene(sceneIndex_)) {
            ++menuReturns_;
        }
        sceneIndex_ = index;
        loadComing_ = false;
    }
    if (isMatchScene(index)) matchSeconds_ += dt;
    sinceCheck_ += dt;
    if (sinceCheck_ >= kCheckEvery) {
        // The remainder is dropped, so with frames of 0.3 s the checks come 5.1 s apart.
        sinceCheck_ = 0;
        check(engine);
    }
}

void Soak::fail(std::string what) {
    // Keeps the first 20 failures, so one that repeats at each check does not flood the report.
    if (failures_.size() < 20) failures_.push_back(std::move(what));
}

void Soak::check(ef::Engine& engine) {
    ++checks_;
    if (DragonSpawn* spawn = DragonSpawn::instance) {
        ++seatChecks_;
        const std::string a = seatProblem<DragonMoving>(spawn->availableSeats, 5, engine, "flying");
        const std::string b = seatProblem<AttackDragon>(spawn->availableAttackSeats, 3, engine, "attack");
        for (const std::string& p : {a, b})
            if (!p.empty()) fail("at " + std::to_string(static_cast<long long>(runSeconds_)) + " s: " + p);
    }
    // At full speed the physics step is the one the first match had (slow motion shortens it).
    if (isMatchScene(engine.scenes().active().buildIndex()) && ef::Time::timeScale() == 1.0f) {
        if (normalStep_ == 0) normalStep_ = ef::Time::fixedDeltaTime();
        if (std::abs(ef::Time::fixedDeltaTime() - normalStep_) > 1e-6f)
            fail("at " + std::to_string(static_cast<long long>(runSeconds_)) +
                 " s: the physics step at full speed is " + std::to_string(ef::Time::fixedDeltaTime()) +
                 " s, not " + std::to_string(normalStep_) + " s");
    }
    const std::size_t live =
        engine.scenes().active().liveObjectCount() + engine.scenes().survivors().liveObjectCount();
    if (isMatchScene(engine.scenes().active().buildIndex())) {
        liveMin_ = liveMin_ == 0 ? live : std::min(liveMin_, live);
        liveMax_ = std::max(liveMax_, live);
        // The warm-up is 600 s of match time, or a tenth of the target if that is longer: a target
        // of 36000 s gives 3600 s.
        if (matchSeconds_ <= std::max(600.0, targetSeconds_ * 0.1))
            liveWarmMax_ = std::max(liveWarmMax_, live);
    }
    rss_.push_back({runSeconds_, residentBytes(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count(),
                    frames_});
}

bool Soak::passed() {
    if (!endChecked_) {
        // A second call must not add the end-of-run failures again.
        endChecked_ = true;
        // Objects: after the first ten minutes no count beyond half again the warm-up's highest.
        if (liveWarmMax_ > 0 && liveMax_ > liveWarmMax_ + liveWarmMax_ / 2)
            fail("live objects grew from at most " + std::to_string(liveWarmMax_) +
                 " in the first minutes to " + std::to_string(liveMax_));
        // Memory: the last quarter of the run holds no more than 16 MiB over the second quarter.
        if (rss_.size() >= 8) {
            auto mean = [&](std::size_t from, std::size_t to) {
                double sum = 0;
                for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(rss_[i].rss);
                return sum / static_cast<double>(to - from);
            };
            // With 8 samples the warm range is 2 to 3 and the late one 6 to 7; samples 0 and 1 are
            // left out as start-up.
            const std::size_t n = rss_.size();
            const double warm = mean(n / 4, n / 2), late = mean(n * 3 / 4, n);
            if (late - warm > 16.0 * kMiB)
                fail("resident memory grew by " +
                     std::to_string(static_cast<long long>((late - warm) / kMiB)) + " MiB after warm-up");
        }
        if (matches_ < 3) fail("only " + std::to_string(matches_) + " matches were played");
    }
    return failures_.empty();
}

// Call passed() first, or failures found at the end are missing and the last line may say PASSED.
// `a` may be null, which leaves out the autoplay lines.
std::string Soak::report(const Autoplay::Figures* a, double wallSeconds) const {
    std::ostringstream out;
    char line[256];
    auto mib = [](std::size_t b) { return static_cast<double>(b) / kMiB; };
    std::snprintf(line, sizeof line,
                  "soak: %.0f s of match time in %.0f s of run time, %lld frames, %.0f s on the wall\n",
                  matchSeconds_, runSeconds_, frames_, wallSeconds);
    out << line;
    out << "soak: matches " << matches_ << " (restarts " << restarts_ << ", returns to the menu "
        << menuReturns_ << ")\n";
    out << "soak: checks " << checks_ << ", seat-list checks " << seatChecks_ << "\n";
    out << "soak: live scene objects in a match: " << liveMin_ << " to " << liveMax_
        << " (first minutes: up to " << liveWarmMax_ << ")\n";
    if (!rss_.empty()) {
        const std::size_t n = rss_.size();
        std::size_t warmEnd = rss_[n / 4].rss, peak = 0;
        for (std::size_t i = n / 4; i < n; ++i) peak = std::max(peak, rss_[i].rss);
        std::snprintf(
            line, sizeof line,
            "soak: resident memory MiB: start %.1f, after warm-up %.1f, peak after warm-up %.1f, end %.1f\n",
            mib(rss_.front().rss), mib(warmEnd), mib(peak), mib(rss_.back().rss));
        out << line;
        // Wall time per frame in the first and the last quarter: a frame that keeps getting
        // dearer shows here even when memory stays flat.
        auto msPerFrame = [&](std::size_t from, std::size_t to) {
            // Both fields are running totals, so the difference between two samples covers the
            // stretch between them: 1200 frames in 20 s give 16.667 ms.
            const double frames = static_cast<double>(rss_[to].frames - rss_[from].frames);
            return frames > 0 ? (rss_[to].wallSeconds - rss_[from].wallSeconds) * 1000 / frames : 0.0;
        };
        if (n >= 8) {
            // `to` is itself read as an index here, hence n - 1. A slow last quarter adds a
            // warning to the text but does not fail the run.
            const double first = msPerFrame(0, n / 4), last = msPerFrame(n * 3 / 4, n - 1);
            std::snprintf(
                line, sizeof line, "soak: wall ms per frame: first quarter %.3f, last quarter %.3f%s\n",
                first, last,
                last > 3 * first ? " (WARNING: frames grew dearer; the machine may also be busier)" : "");
            out << line;
        }
    }
    if (a) {
        out << "soak: autoplay shots " << a->shots << ", scope raises " << a->scopeRaises << ", back keys "
            << a->backKeys << ", frames aimed " << a->aimFrames << "\n";
        out << "soak: taps:";
        for (const auto& [name, n] : a->presses) out << " " << name << " " << n;
        out << "\n";
    }
    if (failures_.empty()) {
        out << "soak: PASSED\n";
    } else {
        for (const std::string& f : failures_) out << "soak: FAILED: " << f << "\n";
    }
    return out.str();
}
