#include <cmath>
#include <memory>
#include <string>

#include "dragons/AttackCamera.hpp"
#include "dragons/DragonSpawn.hpp"
#include "match/MatchMusic.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/game/DragonContentParts.hpp"
#include "scenes/game/GameScene.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "scenes/sounds/GameSounds.hpp"

using namespace dragon_content;

namespace {

constexpr const char* kHelpText = "A dragon is coming for you! Shoot it before it burns you.";

// The lens's turn, relative to the camera's own aim, that points it at `target`.
ef::Vector3 turnToward(const ef::SceneObject& cam, const ef::Vector3& target) {
    const ef::Transform& t = cam.transform();
    const ef::Vector3 e =
        ef::Math::eulerAngles(ef::Math::lookRotation(t.inverseTransformDirection(target - t.position())));
    return {ef::Math::deltaAngle(0, e.x), ef::Math::deltaAngle(0, e.y), ef::Math::deltaAngle(0, e.z)};
}

// The attack movie's camera: watches the landing (state 0), then turns to the attack shot
// (state 1, started by the landing dragon), whose end hides the camera.
ef::SceneObject& buildAttackCamera(ef::Scene& scene, const FlightPaths& paths) {
    ef::SceneObject& cam = scene.createObject("AttackCamera");
    // Well back from the landing spot, so the big attack dragon stands whole in the frame and
    // climbs away across the frame several body lengths from the lens, not through it.
    const ef::Vector3 at{55, 10, 90};
    cam.transform().setPosition(at);
    // Aimed about 10 degrees above the landing spot: the dragon's descent from the sky stays in
    // the frame and the spot itself sits in the lower third.
    const ef::Vector3 toSpot = paths.landingSpot - at;
    const float raise = ef::Math::distance(paths.landingSpot, at) * std::tan(10 * ef::Math::kDeg2Rad);
    cam.transform().setRotation(ef::Math::lookRotation(toSpot + ef::Vector3(0, raise, 0)));
    ef::SceneObject& lens = scene.createObject("AttackCameraLens", &cam);
    auto& camera = lens.addComponent<ef::Camera>();
    camera.depth = 20;  // drawn over the player's view while the movie runs
    camera.fieldOfView = 50;
    camera.cullingMask = player_rig::kMovieCullingMask;

    auto watch = std::make_shared<ef::AnimationClip>();
    watch->name = "AttackCameraWatch";
    watch->length = 6;
    watch->loop = true;
    watch->rotation("AttackCameraLens", 0, {0, -3, 0});
    watch->rotation("AttackCameraLens", 3, {-2, 3, 0});
    watch->rotation("AttackCameraLens", 6, {0, -3, 0});
    auto shot = std::make_shared<ef::AnimationClip>();
    shot->name = "AttackCameraShot";
    shot->length = 3;
    shot->loop = false;
    // Follows the dragon from the landing spot as it climbs to the first way point of its
    // attack path, a little ahead of it, until the movie hands the view back.
    const ef::Vector3 spot = paths.landingSpot + ef::Vector3(0, 3, 0);
    const ef::Vector3 climb = paths.attack[0].front()->transform().position();
    shot->rotation("AttackCameraLens", 0, turnToward(cam, spot));
    shot->rotation("AttackCameraLens", 1.0f, turnToward(cam, ef::Math::lerp(spot, climb, 0.45f)));
    shot->rotation("AttackCameraLens", 2.2f, turnToward(cam, climb));
    shot->rotation("AttackCameraLens", 3, turnToward(cam, climb + (climb - spot) * 0.3f));
    shot->event(0.4f, "hideAttackCamera");

    auto& animator = cam.addComponent<ef::Animator>();
    animator.addState("Watch", watch);
    animator.addState("AttackShot", shot);
    animator.addTransition("Any", "AttackShot", ef::AnimatorCondition::equals("State", 1), 0.3f);
    animator.addTransition("Any", "Watch", ef::AnimatorCondition::equals("State", 0), 0.3f);
    cam.addComponent<AttackCamera>();
    cam.setActive(false);
    return cam;
}

struct HelpUi {
    ef::SceneObject* panel = nullptr;
    ef::Text* text = nullptr;
    ef::SceneObject* warning = nullptr;
};

HelpUi buildHelpUi(ef::Scene& scene) {
    HelpUi ui;
    ef::SceneObject& canvasObj = scene.createObject("DragonCanvas");
    ef::Canvas& canvas = canvasObj.addComponent<ef::Canvas>();
    canvas.sortingOrder = 30;
    canvas.screenMatch = ef::Canvas::ScreenMatch::Shrink;  // in the HUD's units, to keep clear of it
    canvasObj.addComponent<ef::RectTransform>().stretch();

    ef::SceneObject& panel = scene.createObject("HelpPanel", &canvasObj);
    // A slim band over the sky, fitted to the two lines of the text: no big empty box while
    // the text types in, and the world stays readable through it.
    panel.addComponent<ef::RectTransform>().place({0.5f, 0.5f}, {0, 170}, {860, 130});
    auto& back = panel.addComponent<ef::Image>(ef::Color{0.08f, 0.04f, 0.02f, 0.62f});
    back.raycastTarget = false;
    ef::SceneObject& edge = scene.createObject("HelpPanelEdge", &panel);
    edge.addComponent<ef::RectTransform>().place({0.5f, 0.0f}, {0, 2}, {860, 4});  // accent line
    edge.addComponent<ef::Image>(ef::Color{0.95f, 0.45f, 0.1f, 0.95f}).raycastTarget = false;
    ef::SceneObject& label = scene.createObject("HelpText", &panel);
    auto& labelRect = label.addComponent<ef::RectTransform>();
    labelRect.stretch();
    labelRect.sizeDelta = {-50, -36};
    auto& text = label.addComponent<ef::Text>(std::string(), 32.0f, ef::Color{1, 0.9f, 0.65f, 1});
    // Typed from the top left: each letter lands after the last, no line slides or jumps.
    text.alignment = ef::TextAnchor::UpperLeft;
    panel.setActive(false);
    ui.panel = &panel;
    ui.text = &text;

    // The warning blinks by its clip scaling the label to nothing and back.
    ef::SceneObject& warning = scene.createObject("HelpTextBlinking", &canvasObj);
    // Under the HUD's top row (the danger icon reaches 96 down), over the shot's text.
    warning.addComponent<ef::RectTransform>().place({0.5f, 1.0f}, {0, -106}, {520, 60});
    ef::SceneObject& warnLabel = scene.createObject("WarningLabel", &warning);
    warnLabel.addComponent<ef::RectTransform>().stretch();
    auto& warnBack = warnLabel.addComponent<ef::Image>(ef::Color{0.55f, 0.05f, 0.02f, 0.75f});
    warnBack.raycastTarget = false;
    ef::SceneObject& warnText = scene.createObject("WarningText", &warnLabel);
    warnText.addComponent<ef::RectTransform>().stretch();
    auto& wt = warnText.addComponent<ef::Text>("DRAGON ATTACK!", 40.0f, ef::Color{1, 0.95f, 0.8f, 1});
    wt.alignment = ef::TextAnchor::MiddleCenter;
    wt.bold = true;
    auto blink = std::make_shared<ef::AnimationClip>();
    blink->name = "WarningBlink";
    blink->length = 0.8f;
    blink->loop = true;
    blink->scale("WarningLabel", 0, ef::Vector3(1));
    blink->scale("WarningLabel", 0.45f, ef::Vector3(1));
    blink->scale("WarningLabel", 0.5f, ef::Vector3(0));
    blink->scale("WarningLabel", 0.75f, ef::Vector3(0));
    blink->scale("WarningLabel", 0.8f, ef::Vector3(1));
    warning.addComponent<ef::Animator>().addState("Blink", blink);
    warning.setActive(false);
    ui.warning = &warning;
    return ui;
}

}  // namespace

void buildVillageAndDragons(ef::Scene& scene) {
    const Village village = buildVillage(scene);
    const FlightPaths paths = buildFlightPaths(scene, village);
    const DragonTemplates templates = buildDragonTemplates(scene);
    ef::SceneObject& attackCam = buildAttackCamera(scene, paths);
    const HelpUi help = buildHelpUi(scene);

    // The flames on the player; the wiring puts them in front of the player's camera.
    ef::SceneObject& flames = scene.createObject("PlayerBurning");
    flames.transform().setPosition({0, kPlayerEyeHeight - 0.6f, 1.2f});
    auto& playerFlames = addPlayerFlames(flames);

    ef::SceneObject& spawnObj = scene.createObject("DragonSpawn");
    auto& spawn = spawnObj.addComponent<DragonSpawn>();
    spawn.smallDragon = templates.flying;
    spawn.attackDragon = templates.attack;
    spawn.path1 = paths.flight[0];
    spawn.path2 = paths.flight[1];
    spawn.path3 = paths.flight[2];
    spawn.path4 = paths.flight[3];
    spawn.path5 = paths.flight[4];
    spawn.gAttackPath = paths.attack[0];
    spawn.gAttackPath1 = paths.attack[1];
    spawn.gAttackPath2 = paths.attack[2];
    spawn.nAttackPath = paths.attack[0];
    spawn.landingPath = paths.landing;
    spawn.dragoncreatePosition = paths.birthPositions;
    spawn.attackDragonCreatePosition = {-280, 245, 130};
    spawn.availableSeats = {1, 2, 3, 4, 5};
    spawn.availableAttackSeats = {1, 2, 3};
    spawn.dragonMaterials = templates.skins;
    spawn.playerBurining = playerFlames;
    spawn.attackCamera = attackCam;
    spawn.attackMovieCreatePosition = paths.attackMovieBirth;
    spawn.helpPanel = help.panel;
    spawn.helpText = kHelpText;
    spawn.helpTextObect = help.text;
    spawn.helpTextBlinking = help.warning;

    // The match's music follows the wave: its banner is up from the wave's start to its end.
    ef::SceneObject& musicObj = scene.createObject("MatchMusic");
    auto track = [&](const char* name, std::string_view clip, bool loop) -> ef::AudioSource& {
        auto& source = scene.createObject(name, &musicObj).addComponent<ef::AudioSource>();
        source.clip = GameSounds::get(clip);
        source.loop = loop;
        source.playOnAwake = loop;
        source.volume = 0;
        source.bus = ef::AudioBus::Music;
        return source;
    };
    auto& music = musicObj.addComponent<MatchMusic>();
    music.calm = track("matchCalmSource", GameSounds::kMatchCalm, true);
    music.wave = track("matchWaveSource", GameSounds::kMatchWave, true);
    music.cue = track("waveCueSource", GameSounds::kWaveCue, false);
    music.cue->bus = ef::AudioBus::Effects;
    music.waveBanner = help.warning;
}
