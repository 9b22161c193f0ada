/*
 * Reads the game's state from its singletons, a walk over the active scene objects and the
 * engine's systems, either as one JSON object or as the answer to a named condition. dumpState
 * builds the object; writeStateDump saves it, and stateSummary turns it into text using the keys
 * dumpState sets. gameConditionHolds does not go through the JSON but looks at the live objects on
 * every call. The singletons may be null, so they are tested before use.
 */
#include "app/StateDump.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "dragons/AttackDragon.hpp"
#include "dragons/DragonMoving.hpp"
#include "dragons/PathEnd.hpp"
#include "match/GameManager.hpp"
#include "match/GameUI.hpp"
#include "match/SceneShow.hpp"
#include "platform/core/Log.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/input/GamePad.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/storage/FileAccess.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/UiFocus.hpp"
#include "shooting/FPSController.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"

namespace {
// Panels and overlays a player would see: shown objects named "...Panel", "...panel" or
// "...Overlay".
bool isPanelName(const std::string& n) {
    // The length test comes first because the unsigned subtraction would wrap for a name shorter
    // than the suffix. "PausePanel" passes, "PanelRoot" does not.
    auto ends = [&](std::string_view s) {
        return n.size() >= s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0;
    };
    return ends("Panel") || ends("panel") || ends("Overlay");
}
}  // namespace

// Score, lives and flags fall back to 0 or false when their singleton is null, so their keys are
// there in every dump. nearestDragon, gun and look appear only when their source exists, so a
// reader must test for those keys.
nlohmann::json dumpState(ef::Engine& engine) {
    using nlohmann::json;
    json j;
    ef::Scene& scene = engine.scenes().active();
    j["scene"] = {{"index", scene.buildIndex()}, {"name", scene.name()}};
    GameUI* ui = GameUI::instance;
    GameManager* gm = GameManager::instance;
    j["score"] = ui ? ui->score : 0;
    j["totalLifes"] = ui ? ui->totalLifes : 0;
    j["gameOver"] = ui ? ui->gameOver : false;
    j["gamePaused"] = gm ? gm->gamePaused : false;
    j["timeScale"] = ef::Time::timeScale();
    j["frame"] = ef::Time::frameCount();
    int dragons = 0;
    int attackDragons = 0;
    json panels = json::array();
    // How far off the crosshair the nearest flying dragon is, in degrees (a pad script aims by it).
    const ef::Camera* eyes = Gun::instance ? Gun::instance->NormalCamera.get() : nullptr;
    // 180 is the widest angle acos can give, so the search for the smallest starts there.
    float nearestDragon = 180;
    ef::Vector2 bearing(0);  // of that dragon: degrees right and up of the crosshair
    engine.forEachActiveObject([&](ef::SceneObject& o) {
        if (o.getComponent<DragonMoving>()) {
            ++dragons;
            if (eyes) {
                const ef::Vector3 to =
                    glm::normalize(o.transform().position() - eyes->transform().position());
                // Rounding can push the dot product of two unit vectors just past 1. Unclamped,
                // acos would return NaN, the comparison below would fail and a dragon dead ahead
                // would be skipped.
                const float c = std::clamp(glm::dot(to, eyes->transform().forward()), -1.0f, 1.0f);
                if (const float off = std::acos(c) * ef::Math::kRad2Deg; off < nearestDragon) {
                    nearestDragon = off;
                    // Turned into the camera's own axes, x is right, y up and z forward. A
                    // direction of (0.7, 0, 0.7) gives 45 degrees right and 0 up.
                    const ef::Vector3 local = glm::inverse(eyes->transform().rotation()) * to;
                    bearing = {std::atan2(local.x, local.z) * ef::Math::kRad2Deg,
                               std::atan2(local.y, std::hypot(local.x, local.z)) * ef::Math::kRad2Deg};
                }
            }
        }
        if (o.getComponent<AttackDragon>()) ++attackDragons;
        if (isPanelName(o.name)) panels.push_back(o.name);
    });
    j["dragons"] = dragons;
    if (eyes && dragons > 0)
        j["nearestDragon"] = {{"degrees", nearestDragon}, {"right", bearing.x}, {"up", bearing.y}};
    j["attackDragons"] = attackDragons;
    j["panels"] = panels;
    // The controller's view of the UI and the aim, so pad scripts can see what each step did.
    ef::UiFocus* focus = engine.findSystem<ef::UiFocus>();
    // A focused button is reported only while its highlight shows; otherwise the key holds null.
    ef::Button* focused = focus && focus->highlightShown() ? focus->focused() : nullptr;
    j["focus"] = focused ? json(focused->object().name) : json(nullptr);
    j["padConnected"] = ef::GamePad::connected();
    if (Gun* gun = Gun::instance)
        j["gun"] = {{"ammoIn", gun->AmmoIn}, {"ammoPack", gun->AmmoPack}, {"zooming", gun->Zooming}};
    if (auto* look = FPSInputControllerMobile::instance; look && look->FPSmotor)
        j["look"] = {{"yaw", look->FPSmotor->rotationX},
                     {"pitch", look->FPSmotor->rotationY},
                     {"zoomed", look->zooming}};
    json prefs = json::object();
    for (const auto& [k, v] : ef::PreferencesStore::shared().all()) prefs[k] = v;
    j["prefs"] = prefs;
    j["log"] = ef::Log::recent();
    return j;
}

bool writeStateDump(ef::Engine& engine, const std::string& path) {
    return ef::FileAccess::writeFileAtomic(path, dumpState(engine).dump(2) + "\n");
}

// Expects an object made by dumpState: indexing a const JSON object by an absent key is undefined,
// and get throws on a wrong type.
std::string stateSummary(const nlohmann::json& s) {
    std::ostringstream out;
    out << "scene      " << s["scene"]["index"] << " (" << s["scene"]["name"].get<std::string>() << ")\n"
        << "score      " << s["score"] << "\n"
        << "lives      " << s["totalLifes"] << "\n"
        << "paused     " << (s["gamePaused"].get<bool>() ? "yes" : "no") << "\n"
        << "game over  " << (s["gameOver"].get<bool>() ? "yes" : "no") << "\n"
        << "dragons    " << s["dragons"] << " flying, " << s["attackDragons"] << " attacking\n"
        << "panels     ";
    for (const auto& p : s["panels"]) out << p.get<std::string>() << ' ';
    out << "\nlog (last lines):\n";
    const auto& log = s["log"];
    // The size is compared before subtracting, as it is unsigned: 40 lines start at 28, 5 lines
    // start at 0.
    const std::size_t from = log.size() > 12 ? log.size() - 12 : 0;
    for (std::size_t i = from; i < log.size(); ++i) out << "  " << log[i].get<std::string>() << "\n";
    return out.str();
}

// These names must match the ones gameConditionHolds tests. A name added only here would be
// accepted and then never hold.
bool isGameCondition(const std::string& n) {
    for (const char* k :
         {"dragonsInView", "scoped", "bulletTime", "houseBurning", "attackMovie", "reviveOffer", "gameOver"})
        if (n == k) return true;
    return false;
}

// Conditions that need only the singletons return before the scene walk. The walk serves
// dragonsInView and houseBurning, and an unknown name also goes through it before the final false.
bool gameConditionHolds(ef::Engine& engine, const std::string& n) {
    GameManager* gm = GameManager::instance;
    GameUI* ui = GameUI::instance;
    const bool paused = gm && gm->gamePaused;
    // Slow time alone is not enough: the bullet must be in flight and the game not paused,
    // whatever the time scale is then.
    if (n == "bulletTime") return !paused && ef::Time::timeScale() < 0.6f && gm && gm->bulletMoving;
    if (n == "scoped") return Gun::instance && Gun::instance->Zooming && !(gm && gm->bulletMoving);
    if (n == "attackMovie") return gm && gm->dragonMovie;
    if (n == "reviveOffer") return gm && SceneShow::shown(gm->RevivePanel);
    if (n == "gameOver") return ui && ui->gameOver && SceneShow::shown(ui->gameOverPanel);
    int dragons = 0;
    bool burning = false;
    // Without a main camera no fire can count as seen, so houseBurning stays false.
    const ef::Camera* eyes = ef::Camera::main();
    engine.forEachActiveObject([&](ef::SceneObject& o) {
        if (o.getComponent<DragonMoving>()) ++dragons;
        // The fire object is always there; the house burns while its flames are emitted. It
        // counts once the player can see it.
        if (auto* pe = o.getComponent<PathEnd>(); pe && pe->homeFire && pe->homeFire->activeInHierarchy())
            if (auto* flames = pe->homeFire->getComponent<ef::ParticleEmitter>();
                flames && flames->isPlaying())
                if (eyes &&
                    eyes->viewportContains(eyes->worldToScreenPoint(pe->homeFire->transform().position())))
                    burning = true;
    });
    // Counts active dragons without a view test, unlike the fire: two do not hold, three do.
    if (n == "dragonsInView") return dragons >= 3;
    if (n == "houseBurning") return burning;
    return false;
}
