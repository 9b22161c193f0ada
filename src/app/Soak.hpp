#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "app/Autoplay.hpp"

namespace ef {
class Engine;
}

// Watches a long autoplay run (--soak SECONDS): counts match time, matches, restarts and
// returns to the menu, and checks throughout that the spawner's seat lists hold each seat at
// most once, that the live scene objects stay bounded and that resident memory stays flat
// once warmed up. Prints the figures; a broken check fails the run.
class Soak {
  public:
    explicit Soak(double matchSeconds);

    void beforeFrame(ef::Engine& engine);
    void afterFrame(ef::Engine& engine, double dt);
    // Enough match time has been played.
    bool done() const { return matchSeconds_ >= targetSeconds_; }
    // Checks the end-of-run figures too (memory growth, object bound); true when all held.
    bool passed();
    std::string report(const Autoplay::Figures* autoplay, double wallSeconds) const;

    // Resident set of this process in bytes, from /proc/self/statm; 0 when unreadable.
    static std::size_t residentBytes();

  private:
    void check(ef::Engine& engine);
    void fail(std::string what);

    double targetSeconds_;
    double matchSeconds_ = 0;
    double runSeconds_ = 0;
    double sinceCheck_ = 0;
    long long frames_ = 0;
    int sceneIndex_ = -1;
    bool loadComing_ = false;
    int matches_ = 0;
    int restarts_ = 0;
    int menuReturns_ = 0;
    long long checks_ = 0;
    long long seatChecks_ = 0;
    std::size_t liveMin_ = 0, liveMax_ = 0, liveWarmMax_ = 0;
    struct Sample {
        double runSeconds;
        std::size_t rss;
        double wallSeconds;  // since the soak started
        long long frames;
    };
    std::vector<Sample> rss_;
    std::vector<std::string> failures_;
    bool endChecked_ = false;
    float normalStep_ = 0;  // the physics step at time scale 1 in the first match
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};
