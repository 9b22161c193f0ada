#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/InputAction.hpp"
#include "platform/scene/Ref.hpp"

namespace ef {
class Engine;
class SceneObject;
class Scene;
}  // namespace ef

// How the autoplayer behaves beyond playing the match.
struct AutoplayStyle {
    // Soak runs also leave matches on purpose now and then: pause and restart, pause and go
    // home, or go home from the game-over screen instead of replaying.
    bool leaveMatches = false;
    double matchMinutesPerDetour = 3;  // on average
    // Share of matches in which it never looks at the attacking dragons, so they get through
    // and the match ends (the game-over screen is played through too).
    double carelessMatches = 0;
};

// The player's side playing by itself. Each frame it looks at what a player would see (which
// panels and buttons are up, where the visible dragons are on the screen) and answers with
// the inputs a player would give: a finger dragging the view toward the nearest dragon, taps
// on the fire and zoom buttons, taps through the panels, the back key. It never changes the
// game's state itself, and its own dice are apart from the game's, so a replay of what it fed
// plays the same match.
class Autoplay {
  public:
    explicit Autoplay(std::uint64_t seed, AutoplayStyle style = {});

    // The inputs for the coming frame; `dt` is the frame's real length in seconds.
    std::vector<InputAction> decide(ef::Engine& engine, double dt);

    struct Figures {
        long long shots = 0;
        long long scopeRaises = 0;
        long long backKeys = 0;
        long long aimFrames = 0;                   // frames with a dragon in view and the finger on it
        std::map<std::string, long long> presses;  // button name -> taps
    };
    const Figures& figures() const { return figures_; }

  private:
    struct Plan {
        std::string button;  // what to tap once the reaction time is over
        double waitSeconds = 0;
    };

    bool shown(const ef::Scene& scene, const char* name) const;
    bool takesTap(ef::Engine& engine, const char* name) const;
    std::string panelChoice(ef::Engine& engine);
    void handlePanels(ef::Engine& engine, double dt, std::vector<InputAction>& out);
    void playMatch(ef::Engine& engine, double dt, std::vector<InputAction>& out);
    // The steps of a frame of play.
    struct View;
    struct Sighting;
    void countMatchTime(const ef::Scene& scene, double dt);
    bool takeDetour(ef::Engine& engine, std::vector<InputAction>& out);
    Sighting nearestDragon(const ef::Scene& scene, const View& view) const;
    bool lowerIdleScope(ef::Engine& engine, const View& view, bool dragonInView, double dt,
                        std::vector<InputAction>& out);
    void lookAround(const View& view, double dt, std::vector<InputAction>& out);
    void followAndFire(ef::Engine& engine, const View& view, Sighting best, std::vector<InputAction>& out);
    void liftFinger(std::vector<InputAction>& out);
    void moveFinger(ef::Vector2 step, std::vector<InputAction>& out);
    void tap(const std::string& name, std::vector<InputAction>& out);
    double uniform(double lo, double hi);
    bool chance(double p);

    AutoplayStyle style_;
    std::mt19937_64 rng_;
    Figures figures_;

    // Panels: the button chosen for the panel now shown, and how long to look at it first.
    std::string planFor_;  // the panel's distinctive button when the plan was made
    Plan plan_;
    bool backHeld_ = false;

    // The aiming finger.
    bool fingerDown_ = false;
    int finger_ = 0;
    int nextFinger_ = 1;
    ef::Vector2 fingerAt_{0};

    // The match.
    ef::Ref<ef::SceneObject> target_;
    int targetFrames_ = 0;
    ef::Vector3 targetLastAt_{0};    // the followed dragon's body last frame
    ef::Vector3 targetVelocity_{0};  // and how fast it moves, for leading the shot
    double sinceShot_ = 10;
    int followFrames_ = 0;
    double scopeUpFor_ = -1;     // seconds the scope has been up by our tap; < 0 when down
    double sinceScope_ = 10;     // since the scope last went up or down by our tap
    double noTargetFor_ = 0;     // with the scope up
    bool scopeDecided_ = false;  // whether to raise the scope for the dragon followed now
    double sweepSign_ = 1;
    double sweepFor_ = 0;
    double matchSeconds_ = 0;
    double nextDetour_ = 0;
    std::string detour_;
    ef::Ref<ef::SceneObject> match_;  // the fire button of the match being played, to notice a new one
    bool careless_ =
        false;  // what to tap on the pause panel we opened: restartButton, homeButton, resumeButton
};
