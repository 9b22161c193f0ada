#include "app/Autoplay.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "shooting/AS_Bullet.hpp"
#include "shooting/Gun.hpp"

namespace {

using ef::Vector2;
using ef::Vector3;

// Scenes the match is played in (the game scene and the second game scene).
bool isMatchScene(int index) { return index == 1 || index == 2; }

// How far the finger moves per pixel of aiming error, at the main camera's usual 60 degrees. The
// view answers a drag late (the drag is smoothed, then the look), so a small gain each frame
// settles on the dragon instead of swinging past it.
constexpr float kAimGain = 0.02f;
constexpr float kMaxFingerStep = 28;  // pixels per frame
constexpr float kSweepStep = 5;       // looking around for a dragon
constexpr double kSweepSeconds = 6;
constexpr double kShotInterval = 1.5;  // seconds between shots, the bolt needs its time
constexpr int kSteadyFrames = 8;       // a target held this long on the crosshair is fired at
constexpr float kDefaultBulletSpeed = 790;

// The bullet flies straight and only scores on a dragon its launch line already crosses, so the
// crosshair goes half the flight's travel ahead of the body: on the dragon at launch and still on
// it when the bullet arrives.
float bulletSpeed() {
    if (Gun::instance && Gun::instance->Bullets)
        if (const AS_Bullet* b = Gun::instance->Bullets->getComponent<AS_Bullet>();
            b && b->MuzzleVelocity > 0)
            return b->MuzzleVelocity;
    return kDefaultBulletSpeed;
}

}  // namespace

Autoplay::Autoplay(std::uint64_t seed, AutoplayStyle style)
    : style_(style), rng_(seed ^ 0x9e3779b97f4a7c15ull) {}

double Autoplay::uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
}

bool Autoplay::chance(double p) { return uniform(0, 1) < p; }

bool Autoplay::shown(const ef::Scene& scene, const char* name) const {
    for (const auto& o : scene.objects()) {
        if (o->name == name && o->isLive() && !o->destroyRequested() && o->activeInHierarchy()) return true;
    }
    return false;
}

bool Autoplay::takesTap(ef::Engine& engine, const char* name) const {
    ef::Button* b = ef::ui::findButton(engine.scenes().active(), name);
    if (!b) b = ef::ui::findButton(engine.scenes().survivors(), name);
    return b && b->tappable();
}

void Autoplay::tap(const std::string& name, std::vector<InputAction>& out) {
    out.push_back(InputAction::press(name));
    ++figures_.presses[name];
}

// The panel in front, named by its distinctive button, and the button to tap on it. Empty when
// no panel waits for the player.
std::string Autoplay::panelChoice(ef::Engine& engine) {
    auto decideOnce = [&](const char* panel, auto choose) -> std::string {
        if (planFor_ != panel) {
            planFor_ = panel;
            plan_.button = choose();
            plan_.waitSeconds = uniform(0.4, 1.2);  // a player reads the panel first
        }
        return panel;
    };
    if (takesTap(engine, "reviveAcceptButton"))
        return decideOnce("reviveAcceptButton", [&] {
            return std::string(chance(0.5) ? "reviveAcceptButton" : "reviveDeclineButton");
        });
    if (takesTap(engine, "rateUsCloseButton"))
        return decideOnce("rateUsCloseButton", [] { return std::string("rateUsCloseButton"); });
    if (takesTap(engine, "replayButton"))
        return decideOnce("replayButton", [&] {
            return std::string(style_.leaveMatches && chance(0.4) ? "homeButton" : "replayButton");
        });
    if (takesTap(engine, "restartButton"))
        return decideOnce("restartButton", [&] {
            std::string b = detour_.empty() ? "resumeButton" : detour_;
            detour_.clear();
            return b;
        });
    if (takesTap(engine, "resumeButton"))
        return decideOnce("resumeButton", [] { return std::string("resumeButton"); });
    // The menu scene.
    const ef::Scene& scene = engine.scenes().active();
    if (shown(scene, "SplashCanvas") || shown(scene, "LoadingPanel")) return {};
    for (const char* b : {"exitNoButton", "shopBackButton", "skipStory", "playButton"}) {
        if (takesTap(engine, b)) return decideOnce(b, [b] { return std::string(b); });
    }
    return {};
}

void Autoplay::handlePanels(ef::Engine& engine, double dt, std::vector<InputAction>& out) {
    plan_.waitSeconds -= dt;
    if (plan_.waitSeconds > 0) return;
    if (takesTap(engine, plan_.button.c_str())) tap(plan_.button, out);
    planFor_.clear();  // still shown next frame: look again before another tap
}

std::vector<InputAction> Autoplay::decide(ef::Engine& engine, double dt) {
    std::vector<InputAction> out;
    if (backHeld_) {
        out.push_back(InputAction::back(false));
        backHeld_ = false;
    }
    const std::string panel = panelChoice(engine);
    if (!panel.empty()) {
        liftFinger(out);
        handlePanels(engine, dt, out);
        return out;
    }
    planFor_.clear();
    playMatch(engine, dt, out);
    return out;
}

void Autoplay::liftFinger(std::vector<InputAction>& out) {
    if (!fingerDown_) return;
    out.push_back(InputAction::fingerUp(finger_, fingerAt_));
    fingerDown_ = false;
}

void Autoplay::moveFinger(Vector2 step, std::vector<InputAction>& out) {
    const float w = static_cast<float>(ef::Screen::width());
    const float h = static_cast<float>(ef::Screen::height());
    if (!fingerDown_) {
        // Down on open sky: left of the fire and zoom buttons, under the danger bar.
        finger_ = nextFinger_++;
        fingerAt_ = {0.40f * w, 0.52f * h};
        fingerDown_ = true;
        out.push_back(InputAction::fingerDown(finger_, fingerAt_));
        return;
    }
    const float len = std::sqrt(step.x * step.x + step.y * step.y);
    if (len > kMaxFingerStep) step *= kMaxFingerStep / len;
    const Vector2 next = fingerAt_ + step;
    if (next.x < 0.08f * w || next.x > 0.70f * w || next.y < 0.20f * h || next.y > 0.85f * h) {
        liftFinger(out);  // and put it down again at the start next frame, as a thumb does
        return;
    }
    fingerAt_ = next;
    out.push_back(InputAction::fingerMove(finger_, fingerAt_));
}

// What the player's own view shows this frame.
struct Autoplay::View {
    const ef::Camera& cam;
    ef::Rect rect;
    Vector2 centre;
    Vector3 eye;
    float gain;  // finger travel per pixel of aim error
    bool scoped;
};

// The dragon to aim at, where it shows on the screen and how far off it is.
struct Autoplay::Sighting {
    ef::SceneObject* object = nullptr;
    Vector3 screen{0};
    float distance = 0;
};

void Autoplay::playMatch(ef::Engine& engine, double dt, std::vector<InputAction>& out) {
    ef::Scene& scene = engine.scenes().active();
    ef::Camera* cam = ef::Camera::main();
    // Only the player's own view can be aimed: not the bullet-time or attack-movie cameras.
    if (!isMatchScene(scene.buildIndex()) || !takesTap(engine, "fireButton") || !cam ||
        !cam->object().compareTag("MainCamera")) {
        liftFinger(out);
        target_ = {};
        return;
    }
    countMatchTime(scene, dt);
    if (takeDetour(engine, out)) return;

    const ef::Rect rect = cam->pixelRect();
    const View view{*cam,
                    rect,
                    {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f},
                    cam->transform().position(),
                    kAimGain * std::clamp(cam->fieldOfView / 60.0f, 0.05f, 2.0f),
                    shown(scene, "ZoomFrame")};
    const Sighting best = nearestDragon(scene, view);
    if (lowerIdleScope(engine, view, best.object != nullptr, dt, out)) return;
    if (!best.object) {
        lookAround(view, dt, out);
        return;
    }
    followAndFire(engine, view, best, out);
}

void Autoplay::countMatchTime(const ef::Scene& scene, double dt) {
    // A new match is told by its fire button, a handle that dies with the old scene: a reloaded
    // scene may sit at the old one's address, and the run's course must not depend on that.
    if (!match_ || &match_->scene() != &scene) {
        match_ = ef::ui::findButton(scene, "fireButton")->object();
        careless_ = chance(style_.carelessMatches);
    }
    matchSeconds_ += dt;
    sinceShot_ += dt;
}

// Now and then a soak run leaves the match through the pause menu.
bool Autoplay::takeDetour(ef::Engine& engine, std::vector<InputAction>& out) {
    if (!style_.leaveMatches) return false;
    if (nextDetour_ <= 0) nextDetour_ = matchSeconds_ + style_.matchMinutesPerDetour * 60 * uniform(0.5, 1.5);
    if (matchSeconds_ < nextDetour_ || !takesTap(engine, "pauseButton")) return false;
    const double d = uniform(0, 1);
    detour_ = d < 0.5 ? "restartButton" : d < 0.8 ? "homeButton" : "resumeButton";
    nextDetour_ = 0;
    liftFinger(out);
    if (chance(0.3)) {
        out.push_back(InputAction::back(true));  // the back key pauses the match too
        backHeld_ = true;
        ++figures_.backKeys;
    } else {
        tap("pauseButton", out);
    }
    return true;
}

// The nearest dragon in view; the one already followed wins unless another is much nearer.
Autoplay::Sighting Autoplay::nearestDragon(const ef::Scene& scene, const View& view) const {
    Sighting best;
    for (const auto& o : scene.objects()) {
        if (o->parent() || !o->isLive() || o->destroyRequested() || !o->activeInHierarchy()) continue;
        if (!o->compareTag("Dragon") && (careless_ || !o->compareTag("Attack"))) continue;
        ef::SceneObject* body = o->findChild("Body");
        const Vector3 aim =
            body && body->activeInHierarchy() ? body->transform().position() : o->transform().position();
        const Vector3 s = view.cam.worldToScreenPoint(aim);
        if (!view.cam.viewportContains(s)) continue;
        float distance = glm::length(aim - view.eye);
        if (target_ && target_.get() == o.get()) distance *= 0.7f;
        if (!best.object || distance < best.distance) best = {o.get(), s, distance};
    }
    return best;
}

// A scope held up too long, or with nothing to see through it, comes down again.
bool Autoplay::lowerIdleScope(ef::Engine& engine, const View& view, bool dragonInView, double dt,
                              std::vector<InputAction>& out) {
    sinceScope_ += dt;
    if (view.scoped && scopeUpFor_ >= 0) {
        scopeUpFor_ += dt;
        noTargetFor_ = dragonInView ? 0 : noTargetFor_ + dt;
        if ((scopeUpFor_ > 10 || noTargetFor_ > 1.5) && takesTap(engine, "zoomButton")) {
            tap("zoomButton", out);
            scopeUpFor_ = -1;
            sinceScope_ = 0;
            return true;
        }
    } else if (!view.scoped) {
        scopeUpFor_ = -1;
    }
    return false;
}

// No dragon in view: a slow pan, keeping the horizon a little under the middle.
void Autoplay::lookAround(const View& view, double dt, std::vector<InputAction>& out) {
    target_ = {};
    targetFrames_ = 0;
    followFrames_ = 0;
    sweepFor_ += dt;
    if (sweepFor_ > kSweepSeconds) {
        sweepFor_ = 0;
        sweepSign_ = -sweepSign_;
    }
    const Vector3 f = view.cam.transform().forward();
    const Vector3 ahead = view.eye + glm::normalize(Vector3(f.x, 0, f.z) + Vector3(1e-4f, 0, 0)) * 1000.0f;
    const Vector3 h = view.cam.worldToScreenPoint(ahead);
    const float pitch = h.z > 0 ? (h.y - (view.rect.y + view.rect.height * 0.45f)) * view.gain : 0;
    moveFinger({static_cast<float>(sweepSign_) * kSweepStep, pitch}, out);
}

// Leads the dragon by half the bullet's flight, raises the scope now and then for a far one,
// and fires once the crosshair has held on it.
void Autoplay::followAndFire(ef::Engine& engine, const View& view, Sighting best,
                             std::vector<InputAction>& out) {
    const ef::Camera& cam = view.cam;
    const ef::Rect& rect = view.rect;
    ef::SceneObject* bestBody = best.object->findChild("Body");
    const Vector3 bestAt = bestBody && bestBody->activeInHierarchy() ? bestBody->transform().position()
                                                                     : best.object->transform().position();
    if (!target_ || target_.get() != best.object) {
        target_ = ef::Ref<ef::SceneObject>(*best.object);
        targetFrames_ = 0;
        followFrames_ = 0;
        scopeDecided_ = false;
        targetVelocity_ = Vector3(0);
    } else if (ef::Time::deltaTime() > 0) {
        // Measured in game time, the time both the dragon and the bullet move in.
        targetVelocity_ = (bestAt - targetLastAt_) / ef::Time::deltaTime();
    }
    targetLastAt_ = bestAt;
    const float flight = glm::length(bestAt - view.eye) / bulletSpeed();
    const Vector3 led = cam.worldToScreenPoint(bestAt + targetVelocity_ * (0.5f * flight));
    if (led.z > cam.nearClip) best.screen = led;
    ++followFrames_;
    const Vector2 error{best.screen.x - view.centre.x, best.screen.y - view.centre.y};
    ++figures_.aimFrames;
    // A far dragon held near the crosshair for half a second: now and then, up with the scope.
    if (!view.scoped && !scopeDecided_ && followFrames_ >= 30 && best.distance > 150 && sinceScope_ > 4 &&
        std::abs(error.x) < 0.1f * rect.height && std::abs(error.y) < 0.1f * rect.height) {
        scopeDecided_ = true;
        if (chance(0.35) && takesTap(engine, "zoomButton")) {
            tap("zoomButton", out);
            ++figures_.scopeRaises;
            scopeUpFor_ = 0;
            sinceScope_ = 0;
            noTargetFor_ = 0;
            return;
        }
    }
    const float onTarget = (view.scoped ? 0.005f : 0.008f) * rect.height;
    if (std::abs(error.x) < onTarget && std::abs(error.y) < onTarget) {
        ++targetFrames_;
    } else {
        targetFrames_ = 0;
    }
    if (targetFrames_ >= kSteadyFrames && sinceShot_ >= kShotInterval && takesTap(engine, "fireButton")) {
        tap("fireButton", out);
        ++figures_.shots;
        sinceShot_ = 0;
        targetFrames_ = 0;
    }
    moveFinger(error * view.gain, out);
}
