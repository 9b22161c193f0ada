/*
 * Builds the 3D set for the menu's story: cameras, a dusk village, three heroes, two dragons and
 * the rifle shown in the shop. Actors are placed by working back from MenuTimeline, so each walk
 * or flight lasts the time planned for it. StoryStage gathers pointers to objects the scene holds,
 * for other menu code to switch on and drive. Cameras, heroes and dragons come before the final
 * wiring, which links them to one another. The heroes, dragons, house fires and every camera but
 * the first start inactive.
 */
#include "scenes/menu/StoryStage.hpp"

#include <string>

#include "frontend/BarbarianLoading.hpp"
#include "frontend/LoadingDragon.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/ClipPlayer.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/game/DragonEffects.hpp"
#include "scenes/menu/MenuTimeline.hpp"
#include "scenes/meshes/MeshLibrary.hpp"
#include "scenes/meshes/RifleMesh.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"
#include "scenes/sounds/GameSounds.hpp"

namespace {

using ef::SceneObject;
using ef::Vector3;
namespace T = MenuTimeline;

// The story's camera stands a few dozen units from the houses, not hundreds as in the match.
constexpr float kNearFire = 0.4f;
// How far the story dragon's breath reaches, snout to the hero.
constexpr float kBreathReach = 14.4f;

// --- where things stand ---
const Vector3 kHero1Start{-4, 0, -10};
// Two units behind the first hero and eight to the side. Both walk equally far, so the gap stays:
// they end at z = 17 and z = 15.
const Vector3 kHero2Start{4, 0, -12};
// His 3 s walk covers 1 + 2 x 3 = 7 units, ending at z = 52, which is 18 short of the golden
// dragon's hover point.
const Vector3 kMainHeroStart{10, 0, 45};
const Vector3 kGoldenHover{10, 12, 70};  // in front of the main hero's spot, above him
// About 368 units from the hover point, or 46 s at kDragonSpeed, so the dragon is still on its way
// after the 40 s of kFlyAway.
const Vector3 kGoldenFlyAway{320, 70, 260};
const Vector3 kBlueHover{-20, 22, 62};
// About 383 units from its hover point, some 48 s of flight at kDragonSpeed.
const Vector3 kBlueFlyAway{-330, 80, 280};
const Vector3 kRifleStand{0, -200, 0};  // out of every story camera's sight

// Yaw is in degrees about the vertical axis, and the variant picks the house mesh.
struct HouseSpot {
    Vector3 position;
    float yaw;
    int variant;
};
// The nearest house stands at z = 58, beyond the end of the longest walk at z = 52, so no hero
// walks through a wall.
const HouseSpot kHouses[] = {
    {{-22, 0, 58}, 15, 0}, {{-4, 0, 80}, -10, 1}, {{24, 0, 86}, 25, 2},
    {{-38, 0, 88}, 40, 1}, {{30, 0, 62}, -30, 0}, {{6, 0, 104}, 5, 2},
};
// Each tree keeps at least 8 units to the side of the heroes' lanes at x = -4, 4 and 10.
const Vector3 kTrees[] = {{-30, 0, 30}, {-16, 0, 18}, {18, 0, 24},   {34, 0, 40},
                          {-48, 0, 64}, {44, 0, 100}, {-20, 0, 118}, {52, 0, 72}};

// The position is in world space even though the point has a parent, so callers add no offset of
// their own for the parent.
SceneObject& point(ef::Scene& scene, SceneObject& parent, const std::string& name, const Vector3& at) {
    SceneObject& o = scene.createObject(name, &parent);
    o.transform().setPosition(at);
    return o;
}

// The two points must differ, since their difference gives the viewing direction.
void lookFrom(SceneObject& o, const Vector3& from, const Vector3& at) {
    o.transform().setPosition(from);
    o.transform().setRotation(ef::Math::lookRotation(at - from));
}

// Splits a camera in two: the rig holds the framing and the lens beneath it holds the Camera.
// Clips move only the lens, so their keys are offsets from the framing, along the view's own axes,
// and a key of zero means the original shot. The rig's animator comes back through the last
// parameter, ready for its states.
SceneObject& cameraRig(ef::Scene& scene, const std::string& name, const Vector3& from, const Vector3& at,
                       float depth, ef::Animator*& animator) {
    SceneObject& rig = scene.createObject(name);
    lookFrom(rig, from, at);
    animator = &rig.addComponent<ef::Animator>();
    SceneObject& lens = scene.createObject(name + "Lens", &rig);
    ef::Camera& cam = lens.addComponent<ef::Camera>();
    cam.fieldOfView = 55;
    cam.depth = depth;
    return rig;
}

// Has a length but no keys, so a waiting state leaves the lens where it is.
ef::AnimationClipPtr stillClip(const std::string& name, float length, bool loop) {
    return ef::AnimationClip::make(name, length, loop);
}

// --- cameras and their clips ---
void buildCameras(ef::Scene& scene, StoryStage& stage) {
    ef::Animator* anim = nullptr;

    // The menu's backdrop and the first shot: the two heroes walk away into the village.
    SceneObject& main = cameraRig(scene, "MainCameraRig", {0, 7, -32}, {0, 3, 45}, 0, anim);
    // The tag goes on the lens because that is the object with the Camera component.
    main.findChild("MainCameraRigLens")->tag = "MainCamera";
    auto follow = ef::AnimationClip::make("CameraFollow", 2.0f);
    // The lens name must match the child built by cameraRig. The keys take it 6 units forward and
    // 1 down in the rig's own space.
    follow->position("MainCameraRigLens", 0, {0, 0, 0}).position("MainCameraRigLens", 2.0f, {0, -1, 6});
    anim->addState("Idle", stillClip("CameraIdle", 1, true));
    anim->addState("Follow", follow);
    // The shot holds still until the "State" parameter becomes 1, then blends into the move over
    // 0.3 s.
    anim->addTransition("Idle", "Follow", ef::AnimatorCondition::equals("State", 1), 0.3f);
    stage.mainCamera = &main;

    // The second shot: the main hero's spot, where the golden dragon comes for him.
    SceneObject& attack = cameraRig(scene, "AttackCamera", {26, 7, 42}, {10, 4, 60}, 1, anim);
    // Eight seconds outlast the golden dragon's flight and breath together, 5 + 3 x 0.8 = 7.4 s.
    auto push = ef::AnimationClip::make("AttackPush", 8.0f);
    push->position("AttackCameraLens", 0, {0, 0, 0}).position("AttackCameraLens", 8.0f, {0, 0, 4});
    anim->addState("Push", push);
    attack.setActive(false);
    stage.attackCamera = &attack;

    // The short intro watches the same spot; after the hero's death it rises over the fires.
    SceneObject& closing = cameraRig(scene, "LoadingCamera", {-14, 9, 28}, {5, 5, 62}, 2, anim);
    // The lens climbs 14 units and backs off by 6 while pitching down 15 degrees, so the village
    // stays in view as the camera rises. Its length comes from the timeline, and the last keys
    // must use the same constant.
    auto rise = ef::AnimationClip::make("ClosingRise", T::kClosingShotClip);
    rise->position("LoadingCameraLens", 0, {0, 0, 0})
        .position("LoadingCameraLens", T::kClosingShotClip, {0, 14, -6})
        .rotation("LoadingCameraLens", 0, {0, 0, 0})
        .rotation("LoadingCameraLens", T::kClosingShotClip, {15, 0, 0});
    anim->addState("Hold", stillClip("ClosingHold", 1, true));
    anim->addState("Rise", rise);
    anim->addTransition("Hold", "Rise", ef::AnimatorCondition::equals("State", 1), 0.5f);
    closing.setActive(false);
    stage.loadingCamera = &closing;

    // The shop's camera on the rifle display.
    SceneObject& shopCam = scene.createObject("SecondCamera");
    // The same stand position is used for the display itself, so moving kRifleStand moves camera
    // and rifle together.
    lookFrom(shopCam, kRifleStand + Vector3(0, 0.3f, -2.6f), kRifleStand);
    ef::Camera& cam = shopCam.addComponent<ef::Camera>();
    cam.fieldOfView = 40;
    // The display only: from down here the fogged far terrain showed as thin lines above it.
    cam.farClip = 30;
    cam.depth = 3;
    cam.clearFlags = ef::CameraClearFlags::SolidColor;
    cam.backgroundColor = {0.08f, 0.07f, 0.07f, 1};
    shopCam.setActive(false);
    stage.secondCamera = &shopCam;

    // Heard from the village whichever camera looks at it.
    SceneObject& ears = scene.createObject("StoryListener");
    ears.transform().setPosition({0, 6, 30});
    ears.addComponent<ef::AudioListener>();
}

// --- the village ---
void buildVillage(ef::Scene& scene, StoryStage& stage) {
    // A reference, not a copy: the lines below change the settings in force for rendering.
    ef::RenderSettings& look = ef::RenderSettings::current();
    // Dusk: the match's sky system with a low, orange sun.
    look.skyLight = ef::Palette::kDuskSkyLight;
    look.groundLight = ef::Palette::kDuskBounce;
    look.skyTop = ef::Palette::kDuskZenith;
    look.skyHorizon = ef::Palette::kDuskHorizon;
    // The same colour as the horizon, so distant ground fades into the sky without a visible edge.
    look.fogColor = ef::Palette::kDuskHorizon;
    look.groundColor = {0.30f, 0.26f, 0.24f, 1};
    look.cloudLit = {1.0f, 0.70f, 0.50f, 1};
    look.cloudShade = {0.42f, 0.32f, 0.42f, 1};
    look.cloudCover = 0.5f;
    look.fogStart = 60;
    look.fogEnd = 900;

    SceneObject& sun = scene.createObject("Sun");
    // A pitch of 12 degrees keeps the sun low, for long shadows and grazing light.
    sun.transform().setEulerAngles({12, -40, 0});
    ef::Light& light = sun.addComponent<ef::Light>();
    light.color = ef::Palette::kSunDusk;
    light.intensity = 1.2f;

    SceneObject& ground = scene.createObject("StoryGround");
    for (const auto& tile : Terrain::meshes())
        scene.createObject("GroundTile", &ground).addComponent<ef::MeshRenderer>(tile, Terrain::material());

    int n = 0;
    for (const HouseSpot& h : kHouses) {
        ++n;
        SceneObject& house = scene.createObject("StoryHouse" + std::to_string(n));
        house.transform().setPosition(h.position);
        house.transform().setEulerAngles({0, h.yaw, 0});
        house.addComponent<ef::MeshRenderer>(VillageMeshes::house(h.variant), VillageMeshes::solid());

        // The fire sits 12 units above the house's base. For the first house that is {-22, 12, 58}
        // in world space, whatever the house's yaw.
        SceneObject& fire =
            point(scene, house, "HouseFire" + std::to_string(n), h.position + Vector3(0, 12, 0));
        dragon_content::addHouseFlames(fire, kNearFire);
        ef::AudioSource& crackle = fire.addComponent<ef::AudioSource>();
        crackle.clip = GameSounds::get(GameSounds::kFireCrackle);
        crackle.loop = true;
        crackle.playOnAwake = true;
        // Every source built for the stage is also listed here, fires, music, heroes and dragons
        // alike, so they can be reached together.
        stage.audioSources.push_back(&crackle);
        // Flames and crackle share this object, so switching it on starts the whole fire;
        // houseFires keeps the order of kHouses.
        fire.setActive(false);
        stage.houseFires.push_back(&fire);
    }
    n = 0;
    for (const Vector3& at : kTrees) {
        // The counter goes up before the mesh is picked below, so the first tree uses kind 1 %
        // kTreeKinds, and the remainder keeps the index in range.
        SceneObject& tree = scene.createObject("StoryTree" + std::to_string(++n));
        tree.transform().setPosition(at);
        tree.addComponent<ef::MeshRenderer>(VillageMeshes::tree(n % VillageMeshes::kTreeKinds),
                                            VillageMeshes::foliage());
    }

    SceneObject& music = scene.createObject("MenuMusic");
    ef::AudioSource& theme = music.addComponent<ef::AudioSource>();
    theme.clip = GameSounds::get(GameSounds::kMenuMusic);
    theme.loop = true;
    theme.playOnAwake = true;
    theme.bus = ef::AudioBus::Music;
    stage.audioSources.push_back(&theme);
}

// --- heroes ---
struct HeroClips {
    // Made once and shared by all three heroes, so editing a clip changes every one of them.
    ef::AnimationClipPtr idle, walk, attack, dead, enter;
};

HeroClips heroClips() {
    HeroClips c;
    c.idle = ef::AnimationClip::make("idle", 2.0f, true);
    auto walk = ef::AnimationClip::make("walk", 0.8f, true);
    // The body bobs twice for each full sway, once per step. First and last keys agree in both
    // tracks, so the loop closes without a jump.
    walk->position("Body", 0, {0, 0, 0})
        .position("Body", 0.2f, {0, 0.12f, 0})
        .position("Body", 0.4f, {0, 0, 0});
    walk->position("Body", 0.6f, {0, 0.12f, 0}).position("Body", 0.8f, {0, 0, 0});
    walk->rotation("Body", 0, {0, 0, -3})
        .rotation("Body", 0.4f, {0, 0, 3})
        .rotation("Body", 0.8f, {0, 0, -3});
    c.walk = walk;
    auto attack = ef::AnimationClip::make("attack", 1.0f);
    // A wind-up to -25 degrees, a swing through to 15, then back to 0, the upright pose the other
    // clips start from.
    attack->rotation("Body", 0, {0, 0, 0}).rotation("Body", 0.3f, {-25, 0, 0});
    attack->rotation("Body", 0.55f, {15, 0, 0}).rotation("Body", 1.0f, {0, 0, 0});
    c.attack = attack;
    auto dead = ef::AnimationClip::make("dead", 1.2f);
    // The fall is over at 1.0 s, at 88 degrees and nearly flat, while the height settles until 1.2
    // s. It ends 0.2 above the ground line, so the lying body doesn't sink into it.
    dead->rotation("Body", 0, {0, 0, 0}).rotation("Body", 1.0f, {-88, 0, 0});
    dead->position("Body", 0, {0, 0, 0})
        .position("Body", 0.3f, {0, 0.3f, 0})
        .position("Body", 1.2f, {0, 0.2f, 0});
    c.dead = dead;
    // The hero's own timeline: he sets off as he comes on.
    auto enter = ef::AnimationClip::make("HeroEnter", 1.0f);
    // Event times are fractions of the clip: 0.02 of 1 s fires almost at once, carrying "walk" as
    // its argument.
    enter->event(0.02f, "hero", std::string("walk"));
    c.enter = enter;
    return c;
}

// Makes a complete but inactive hero: a path as long as walkSeconds needs, a voice, the clips and
// a body mesh. The mesh goes on a child called "Body", the name the clips' tracks use, so bobbing
// and falling move the body while the walker moves the hero itself.
SceneObject& buildHero(ef::Scene& scene, StoryStage& stage, SceneObject& paths, const std::string& name,
                       const Vector3& start, float walkSeconds, const HeroClips& clips,
                       const MeshLibrary::MeshPtr& mesh) {
    SceneObject& hero = scene.createObject(name);
    hero.transform().setPosition(start);
    BarbarianLoading& walker = hero.addComponent<BarbarianLoading>();
    walker.movingSpeed = T::kHeroSpeed;
    // Heroes walk straight along +z. For 13 s at speed 2 the path is 1 + 26 = 27 units, the extra
    // unit making up for way points that count as reached 1 unit early.
    const Vector3 end = start + Vector3(0, 0, T::straightPath(T::kHeroSpeed, walkSeconds));
    // The points hang under the shared paths object, not under the hero; as his children they
    // would move along with him and he would never get there.
    walker.path = {&point(scene, paths, name + "Path0", start), &point(scene, paths, name + "Path1", end)};
    walker.heroAttackClip = clips.attack;
    walker.heroDeadClip = clips.dead;
    walker.heyClip = GameSounds::get(GameSounds::kPlayerCry);
    walker.deadClip = GameSounds::get(GameSounds::kPlayerCry);
    ef::AudioSource& voice = hero.addComponent<ef::AudioSource>();
    walker.heroAS = voice;
    stage.audioSources.push_back(&voice);

    // Two players with separate jobs: the ClipPlayer holds the poses, while the Animator runs the
    // "Enter" timeline whose event sets him walking.
    ef::ClipPlayer& player = hero.addComponent<ef::ClipPlayer>();
    player.addClip(clips.idle);
    player.addClip(clips.walk);
    player.addClip(clips.attack);
    player.addClip(clips.dead);
    ef::Animator& timeline = hero.addComponent<ef::Animator>();
    timeline.addState("Enter", clips.enter);

    SceneObject& body = scene.createObject("Body", &hero);
    body.addComponent<ef::MeshRenderer>(mesh, MeshLibrary::vertexColored());
    // Switched off once fully built, so he isn't seen before the story brings him on.
    hero.setActive(false);
    return hero;
}

// --- dragons ---
std::shared_ptr<ef::Material> tintedSkin(int base, const std::string& name, ef::Color color, ef::Color glow) {
    // Copies the library's skin first. Tinting the shared material directly would recolour
    // everything else drawn with it.
    auto skin = std::make_shared<ef::Material>(*MeshLibrary::dragonSkin(base));
    skin->name = name;
    skin->color = color;
    skin->emission = glow;
    return skin;
}

// Gives a dragon its two states, switched by the "State" parameter from whichever state is
// playing. The track paths rely on the "Body", "Head", "WingL" and "WingR" objects made in
// buildDragon, so a renamed part would stop moving.
void addDragonStates(ef::Animator& anim) {
    auto fly = ef::AnimationClip::make("DragonFly", 1.0f, true);
    // The wings mirror each other, and the body sinks 0.4 at mid-cycle as they pass to the other
    // end of their stroke. Keys at 0 and 1 match, so the loop is smooth.
    fly->rotation("Body/WingL", 0, {0, 0, 30})
        .rotation("Body/WingL", 0.5f, {0, 0, -25})
        .rotation("Body/WingL", 1, {0, 0, 30});
    fly->rotation("Body/WingR", 0, {0, 0, -30})
        .rotation("Body/WingR", 0.5f, {0, 0, 25})
        .rotation("Body/WingR", 1, {0, 0, -30});
    fly->position("Body", 0, {0, 0, 0}).position("Body", 0.5f, {0, -0.4f, 0}).position("Body", 1, {0, 0, 0});
    auto breath = ef::AnimationClip::make("DragonBreath", T::kBreathClip);
    // The head is down from 0.4 s to 2.6 s, which encloses the fire from 0.6 s to 2.4 s. Changing
    // the event fractions or the clip length means checking these keys again.
    breath->rotation("Body/Head", 0, {0, 0, 0}).rotation("Body/Head", 0.4f, {28, 0, 0});
    breath->rotation("Body/Head", 2.6f, {28, 0, 0}).rotation("Body/Head", T::kBreathClip, {0, 0, 0});
    breath->rotation("Body/WingL", 0, {0, 0, 10}).rotation("Body/WingR", 0, {0, 0, -10});
    // Fractions of the 3 s clip: fire starts at 0.6 s, its sound stops at 2.25 s and the fire at
    // 2.4 s. The names must match what the dragon's component answers to.
    breath->event(T::kBreathStartAt, "startBreathFire");
    breath->event(T::kBreathSoundStopAt, "makeBreathSoundStop");
    breath->event(T::kBreathStopAt, "stopBreathFire");
    anim.addState("Fly", fly);
    anim.addState("Breath", breath);
    anim.addTransition(std::string(ef::Animator::kAnyState), "Breath",
                       ef::AnimatorCondition::equals("State", LoadingDragon::kBreathState), 0.2f);
    anim.addTransition(std::string(ef::Animator::kAnyState), "Fly",
                       ef::AnimatorCondition::equals("State", LoadingDragon::kFlyState), 0.3f);
}

// Makes an inactive dragon that arrives at its hover point after flightSeconds. The start is found
// backwards from the hover point along the heading, so timing and final place both stay exact when
// the speed or duration changes.
SceneObject& buildDragon(ef::Scene& scene, StoryStage& stage, SceneObject& paths, const std::string& name,
                         const Vector3& hover, const Vector3& heading, float flightSeconds,
                         const Vector3& flyAway, const std::shared_ptr<ef::Material>& skin) {
    const Vector3 dir = ef::Math::normalizeSafe(heading);
    // The golden dragon flies 1 + 8 x 5 = 41 units towards -z, so it starts at z = 70 + 41 = 111.
    // The blue one covers 33 along +x and starts at x = -53.
    const Vector3 start = hover - dir * T::straightPath(T::kDragonSpeed, flightSeconds);
    SceneObject& dragon = scene.createObject(name);
    dragon.transform().setPosition(start);
    dragon.transform().setRotation(ef::Math::lookRotation(dir));

    LoadingDragon& flyer = dragon.addComponent<LoadingDragon>();
    flyer.movingSpeed = T::kDragonSpeed;
    flyer.path = {&point(scene, paths, name + "Path0", start), &point(scene, paths, name + "Path1", hover)};
    // A target apart from the path, for leaving after the breath.
    flyer.finalMovingTarget = &point(scene, paths, name + "FlyAway", flyAway);
    flyer.dragonbreathFire = GameSounds::get(GameSounds::kBreath);
    ef::AudioSource& voice = dragon.addComponent<ef::AudioSource>();
    voice.loop = true;
    flyer.drogonAS = voice;
    stage.audioSources.push_back(&voice);
    addDragonStates(dragon.addComponent<ef::Animator>());

    const MeshLibrary::DragonLayout layout = MeshLibrary::dragonLayout();
    SceneObject& body = scene.createObject("Body", &dragon);
    body.addComponent<ef::MeshRenderer>(MeshLibrary::dragonBody(), skin);
    struct Part {
        const char* name;
        MeshLibrary::MeshPtr mesh;
        Vector3 at;
    };
    // Parts hang under the body at the library's layout offsets, so they follow its bob. The tail
    // has no track in either state and only moves with the body.
    const Part parts[] = {{"Head", MeshLibrary::dragonHead(), layout.head},
                          {"WingL", MeshLibrary::dragonWing(true), layout.wingLeft},
                          {"WingR", MeshLibrary::dragonWing(false), layout.wingRight},
                          {"Tail", MeshLibrary::dragonTail(), layout.tail}};
    // Found in the loop below by its name; the fire is parented to it, so the flames tilt with the
    // head as it lowers.
    SceneObject* head = nullptr;
    for (const Part& p : parts) {
        SceneObject& part = scene.createObject(p.name, &body);
        part.transform().localPosition = p.at;
        part.addComponent<ef::MeshRenderer>(p.mesh, skin);
        if (std::string(p.name) == "Head") head = &part;
    }

    // The breath: a cone of flame from the snout and the particles it throws.
    constexpr float kFlame = 9;
    SceneObject& fire = scene.createObject("FireObject", head);
    fire.transform().localPosition = {0, -0.3f, 2.2f};
    SceneObject& cone = scene.createObject("Flame", &fire);
    // The offset equals the cone's length. The turn below points the cone's own y axis back at the
    // snout, so its far end along that axis lands on the fire's origin, and a longer kFlame still
    // joins up.
    cone.transform().localPosition = {0, 0, kFlame};
    cone.transform().localRotation = ef::Math::euler(-90, 0, 0);
    auto flameLook = ef::Material::make("Flame", {1.0f, 0.55f, 0.15f, 0.8f});
    flameLook->emission = {1.0f, 0.45f, 0.1f, 1};
    flameLook->unlit = true;
    flameLook->transparent = true;
    cone.addComponent<ef::MeshRenderer>(ef::Mesh::cone(1.6f, kFlame, 10), flameLook).castShadows = false;
    // Left in the air behind the flying dragon.
    flyer.breathFire =
        dragon_content::addBreathFlames(fire, kBreathReach, ef::ParticleSimulationSpace::World);
    // The dragon is given the fire object as a whole, and it starts switched off so that no flame
    // shows during the approach.
    flyer.fireObject = fire;
    fire.setActive(false);

    dragon.setActive(false);
    return dragon;
}

// --- the shop's rifle ---
void buildRifleDisplay(ef::Scene& scene, StoryStage& stage) {
    // The match's own rifle; a finish tints its walnut and blued steel, so the tints stay light.
    stage.finishes = {
        ef::Material::make("Gunmetal", {0.86f, 0.90f, 1.0f, 1}),
        ef::Material::make("Desert Tan", {1.0f, 0.86f, 0.62f, 1}),
        ef::Material::make("Ember Red", {1.0f, 0.50f, 0.40f, 1}),
        ef::Material::make("Dragon Gold", {1.0f, 0.88f, 0.45f, 1}),
    };
    // Acts on whichever finish is last in the list, so the gold must stay at the end to keep its
    // glow.
    stage.finishes.back()->emission = {0.12f, 0.08f, 0.0f, 1};

    SceneObject& display = scene.createObject("RifleDisplay");
    display.transform().setPosition(kRifleStand);
    SceneObject& light = scene.createObject("RifleLight", &display);
    light.transform().localPosition = {1.5f, 2, -2};
    ef::Light& lamp = light.addComponent<ef::Light>();
    lamp.type = ef::LightType::Point;
    lamp.range = 8;
    lamp.intensity = 1.4f;
    lamp.color = {0.92f, 0.96f, 1.0f, 1};  // a cool lamp against the dusk sun, so steel stays steel
    SceneObject& rifle = scene.createObject("Rifle", &display);
    rifle.transform().localRotation = ef::Math::euler(0, 90, 0);  // barrel to the right
    SceneObject& body = scene.createObject("RifleBody", &rifle);
    const auto mesh = RifleMesh::rifle();
    // The mesh's origin is at the grip, where the match holds it: on show it turns about its
    // middle, so the rifle stands centred between the shop's arrows at every aspect.
    body.transform().localPosition = (mesh->boundsMin() + mesh->boundsMax()) * -0.5f;
    // The display opens on the first finish, so the list's order also decides what the shop shows
    // at the start.
    body.addComponent<ef::MeshRenderer>(mesh, stage.finishes.front());
    // A child of the body, so it keeps its place on the rifle as that turns, but with its own
    // material, so a new finish on the body leaves it alone.
    SceneObject& bolt = scene.createObject("RifleBolt", &body);
    bolt.transform().localPosition = RifleMesh::boltOffset();
    // Bare steel under every finish. The dusk sun warms the bolt's top more than the blued
    // receiver beside it and the lamp cools its side: a cooler tint and a little glow of its own
    // keep both reading as the same grey steel.
    auto steel = ef::Material::make("Bolt steel", {0.80f, 0.92f, 1.0f, 1});
    steel->emission = {0.10f, 0.10f, 0.10f, 1};
    bolt.addComponent<ef::MeshRenderer>(RifleMesh::bolt(), steel);
    // The lamp keeps its place over the grip, where the walnut and steel were tuned under it:
    // the bolt keeps its steel by its own tint.
    light.transform().localPosition += rifle.transform().localRotation * body.transform().localPosition;
    stage.rifleDisplay = &display;
    stage.rifle = &rifle;
    stage.rifleBody = &body;
}

}  // namespace

// Returns a struct of plain pointers: the scene holds the objects, so the stage is only good while
// they exist.
StoryStage StoryStage::build(ef::Scene& scene) {
    StoryStage stage;
    buildCameras(scene, stage);
    buildVillage(scene, stage);
    buildRifleDisplay(scene, stage);

    // One fixed parent for all way points, built before the first hero or dragon because each
    // builder adds its points to it.
    SceneObject& paths = scene.createObject("StoryPaths");
    const HeroClips clips = heroClips();
    stage.hero1 =
        &buildHero(scene, stage, paths, "Hero1", kHero1Start, T::kFirstShotWalk, clips, MeshLibrary::hero());
    stage.hero2 = &buildHero(scene, stage, paths, "Hero2", kHero2Start, T::kFirstShotWalk, clips,
                             MeshLibrary::walker(1));
    stage.mainHero = &buildHero(scene, stage, paths, "Mainhero", kMainHeroStart, T::kMainHeroWalk, clips,
                                MeshLibrary::hero());

    stage.goldenDragon = &buildDragon(
        scene, stage, paths, "GoldenDragon", kGoldenHover, {0, 0, -1}, T::kGoldenFlight, kGoldenFlyAway,
        tintedSkin(0, "golden dragon", {1.0f, 0.80f, 0.30f, 1}, {0.15f, 0.10f, 0.0f, 1}));
    stage.blueDragon =
        &buildDragon(scene, stage, paths, "BlueDragon", kBlueHover, {1, 0, 0}, T::kBlueFlight, kBlueFlyAway,
                     tintedSkin(1, "blue dragon", {0.40f, 0.55f, 1.0f, 1}, {0, 0, 0, 1}));

    // The heroes of the first shot turn the first camera; the main hero waits for the golden one.
    for (SceneObject* h : {stage.hero1, stage.hero2})
        h->getComponent<BarbarianLoading>()->actionCamera = stage.mainCamera;
    // The main hero needs more than the other two: the dragon he faces and the closing camera as
    // well as his own shot.
    BarbarianLoading& main = *stage.mainHero->getComponent<BarbarianLoading>();
    main.actionCamera = stage.attackCamera;
    main.goldenDragon = stage.goldenDragon;
    main.loadingCamera = stage.loadingCamera;
    // Hero and golden dragon hold each other, so each can act on the other; the blue dragon is
    // given no hero.
    stage.goldenDragon->getComponent<LoadingDragon>()->MainHero = stage.mainHero;
    return stage;
}
