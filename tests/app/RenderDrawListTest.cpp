/*
 * Checks what the scene draw list picks for a camera and in which order, along with the camera's
 * screen maths and the choice of main camera. A typical test places objects, steps the engine one
 * frame, collects the scene and then builds the list for one camera. Collecting does not depend on
 * the camera, so one collected list can be built again after the camera changes. Groups, lights,
 * particles and the floor index are then compared with small tables of cases worked out from the
 * geometry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneDrawList.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {

// Gives each test an emptied scene holding one tagged camera, on a screen of 1280 by 720. The
// screen size is global, so it is set again on the way out as well.
class RenderDrawListTest : public SceneFixture {
  protected:
    RenderDrawListTest() {
        Screen::setSize(1280, 720);
        emptyScene();
        camObject = &scene().createObject("Main Camera");
        camObject->tag = "MainCamera";
        cam = &camObject->addComponent<Camera>();
    }
    ~RenderDrawListTest() override { Screen::setSize(1280, 720); }

    // Adds an object with one mesh renderer and returns the renderer, so a caller can go on to
    // disable it, change its layer or set its distances.
    MeshRenderer& place(const std::string& name, Vector3 pos, std::shared_ptr<const Mesh> mesh,
                        std::shared_ptr<Material> mat) {
        SceneObject& o = scene().createObject(name);
        o.transform().localPosition = pos;
        return o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    }

    // Plain pointers to objects made in the scene. A test that empties the scene again must make
    // its own camera instead of using these, as the floor test does.
    SceneObject* camObject = nullptr;
    Camera* cam = nullptr;
};

TEST_F(RenderDrawListTest, SharedMeshAndMaterialDrawTogetherAndHiddenThingsStayOut) {
    auto box = Mesh::box(Vector3(1));
    auto stone = Material::make("stone", {0.5f, 0.5f, 0.5f, 1});
    auto moss = Material::make("moss", {0.2f, 0.6f, 0.2f, 1});
    // Five boxes at x = -4, -2, 0, 2 and 4 share both mesh and material, so they should form one
    // group. The moss box shares just the mesh and needs a group of its own.
    for (int i = 0; i < 5; ++i) place("stone" + std::to_string(i), {float(i) * 2 - 4, 0, 20}, box, stone);
    place("moss", {0, 2, 20}, box, moss);
    // Each of these must not be drawn.
    place("behind", {0, 0, -20}, box, stone);
    place("off to the side", {500, 0, 20}, box, stone);
    place("disabled", {0, 0, 25}, box, stone).setEnabled(false);
    place("inactive", {0, 0, 25}, box, stone).object().setActive(false);
    MeshRenderer& culled = place("rifle layer", {0, 0, 25}, box, stone);
    culled.object().layer = 8;
    // Clears bit 8 and keeps the other layers, so the object moved to layer 8 drops out for this
    // camera.
    cam->cullingMask = ~(1 << 8);
    place("no mesh", {0, 0, 25}, nullptr, stone);
    stepFrames(1);

    SceneDrawList list;
    list.collect(engine);
    list.buildFor(*cam, cam->aspect());
    ASSERT_EQ(list.opaque().size(), 2u);
    std::size_t stones = 0, mosses = 0;
    // Whatever is not stone is counted as moss; the check for exactly two groups above is what
    // makes that sound.
    for (const auto& g : list.opaque()) (g.material == stone ? stones : mosses) += g.models.size();
    EXPECT_EQ(stones, 5u);
    EXPECT_EQ(mosses, 1u);

    // The other camera shows only the rifle layer.
    cam->cullingMask = 1 << 8;
    // Built again without collecting: the mask is applied at this stage, and the new result
    // replaces the old groups instead of adding to them.
    list.buildFor(*cam, cam->aspect());
    ASSERT_EQ(list.opaque().size(), 1u);
    EXPECT_EQ(list.opaque()[0].models.size(), 1u);
}

// Blended surfaces must be drawn from back to front for their colours to mix correctly. Opaque
// ones go near first, so that the depth test can reject hidden pixels early.
TEST_F(RenderDrawListTest, BlendedGroupsComeFarFirstAfterOpaqueNearFirst) {
    auto glass = Material::make("glass", {1, 1, 1, 0.5f});
    glass->transparent = true;
    auto wall = Material::make("wall", {1, 1, 1, 1});
    // Each pair is created in the opposite order to the one expected, so creation order alone
    // would fail. The two meshes of a pair differ, since the same mesh and material would merge
    // into one group with nothing to sort.
    place("near glass", {0, 0, 10}, Mesh::box(Vector3(1)), glass);
    place("far glass", {0, 0, 40}, Mesh::sphere(1), glass);
    place("far wall", {0, 0, 60}, Mesh::box(Vector3(1)), wall);
    place("near wall", {0, 0, 15}, Mesh::sphere(1), wall);
    stepFrames(1);
    SceneDrawList list;
    list.collect(engine);
    list.buildFor(*cam, cam->aspect());
    ASSERT_EQ(list.opaque().size(), 2u);
    ASSERT_EQ(list.transparent().size(), 2u);
    EXPECT_LT(list.opaque()[0].distance, list.opaque()[1].distance);
    EXPECT_GT(list.transparent()[0].distance, list.transparent()[1].distance);
}

// Far off a thing takes its far mesh, and past its draw distance it is left out; both are
// measured as the lens shows them, so the scope's narrow view brings the near mesh and the
// hidden thing back. A fire's particles are never left out for being far.
TEST_F(RenderDrawListTest, FarMeshesAndDrawDistancesGoByTheDistanceTheLensShows) {
    auto nearMesh = Mesh::sphere(1, 12), farMesh = Mesh::box(Vector3(1)), shade = Mesh::box(Vector3(2));
    auto stone = Material::make("stone", {0.5f, 0.5f, 0.5f, 1});
    auto dark = Material::make("shade", {0, 0, 0, 0.5f});
    dark->transparent = true;
    // The far mesh starts at 100 and the shade ends at 200, as seen at 60 degrees. A 10 degree
    // view magnifies about 6.6 times (tan 30 / tan 5), so 250 m looks like 38 m and brings back
    // both the near mesh and the shade. At 1500 m it looks like 227 m, which is past both limits.
    struct Case {
        float distance, fov;
        bool far, shaded;  // the far mesh drawn; the shade drawn
    } cases[] = {
        {60, 60, false, true},  {150, 60, true, true},   {250, 60, true, false},
        {250, 10, false, true}, {1500, 10, true, false}, {1500, 60, true, false},
    };
    MeshRenderer& thing = place("thing", {0, 0, 0}, nearMesh, stone);
    thing.farMesh = farMesh;
    thing.farDistance = 100;
    MeshRenderer& under = place("shade", {0, 0, 0}, shade, dark);
    under.drawDistance = 200;
    SceneObject& fire = scene().createObject("fire");
    auto& flames = fire.addComponent<ParticleEmitter>();
    // With no rate and no speed, particles come from explicit emit calls alone and stay where the
    // emitter put them.
    flames.rate = 0;
    flames.startSpeed = 0;
    flames.additive = true;
    for (const Case& c : cases) {
        thing.object().transform().localPosition = {0, 0, c.distance};
        under.object().transform().localPosition = {0, -1, c.distance};
        fire.transform().localPosition = {0, 2, c.distance};
        flames.emit(1);
        cam->fieldOfView = c.fov;
        stepFrames(1);
        SceneDrawList list;
        list.collect(engine);
        list.buildFor(*cam, cam->aspect());
        const std::string at = std::to_string(c.distance) + " m, " + std::to_string(c.fov) + " deg";
        // One opaque group in every case: the far mesh takes the place of the near one and is not
        // drawn along with it.
        ASSERT_EQ(list.opaque().size(), 1u) << at;
        EXPECT_EQ(list.opaque()[0].mesh, c.far ? farMesh : nearMesh) << at;
        EXPECT_EQ(list.transparent().size(), c.shaded ? 1u : 0u) << at;
        std::vector<float> particles;
        list.particlesFor(*cam, particles);
        EXPECT_FALSE(particles.empty()) << at;
    }
}

// Particles come far emitters first, and an additive emitter's (fire) are told from blended
// ones (smoke) by a negative alpha, so one draw with premultiplied blending serves both.
TEST_F(RenderDrawListTest, ParticlesComeFarEmittersFirstWithAdditiveOnesMarked) {
    // Start and end colour are the same, so a particle's age cannot change the values compared
    // below.
    auto emitterAt = [&](const char* name, Vector3 pos, bool additive, Color c) -> ParticleEmitter& {
        SceneObject& o = scene().createObject(name);
        o.transform().localPosition = pos;
        auto& e = o.addComponent<ParticleEmitter>();
        e.rate = 0;
        e.startSpeed = 0;
        e.startColor = e.endColor = c;
        e.additive = additive;
        return e;
    };
    // The near emitter is created first, so the far one can lead the output only if emitters are
    // sorted by distance.
    emitterAt("near smoke", {0, 0, 10}, false, {0.2f, 0.2f, 0.2f, 0.5f}).emit(2);
    emitterAt("far fire", {0, 0, 50}, true, {1, 0.6f, 0.2f, 0.8f}).emit(3);
    stepFrames(1);
    SceneDrawList list;
    list.collect(engine);
    std::vector<float> out;
    list.particlesFor(*cam, out);
    // Each particle takes eight floats. The checks below read depth at index 2, red at 4 and alpha
    // at 7; the three fire particles fill the first 24 floats.
    ASSERT_EQ(out.size(), 5u * 8);
    for (int i = 0; i < 5; ++i) {
        const float* p = &out[static_cast<std::size_t>(i) * 8];
        const bool fire = i < 3;
        EXPECT_NEAR(p[2], fire ? 50 : 10, 1) << i;
        EXPECT_NEAR(p[7], fire ? -0.8f : 0.5f, 1e-4f) << i;
        EXPECT_NEAR(p[4], fire ? 1 : 0.2f, 1e-4f) << i;
    }
}

// A level floor with nothing shown below it and the camera above it can go first as
// background; anything that could be hidden by it keeps it depth-tested.
TEST_F(RenderDrawListTest, LevelFloorIsBackgroundOnlyWhenItHidesNothing) {
    struct Case {
        const char* what;
        float boxY;  // centre height of a unit box standing on or sinking through it
        int boxLayer;
        float cameraY;
        float floorTiltDeg;  // about X
        bool floor;
    };
    // The floor lies at y = -2. A unit box centred at -1.5 spans -2 to -1 and just stands on it,
    // while one at -2.3 reaches down to -2.8 and would be wrongly covered if the floor were drawn
    // without a depth test.
    const Case cases[] = {
        {"everything above", -1.5f, 0, 0, 0, true},
        {"a box sinks through", -2.3f, 0, 0, 0, false},
        {"the sinking box is on a layer the camera leaves out", -2.3f, 8, 0, 0, true},
        {"camera under the floor", -1.5f, 0, -3, 0, false},
        {"tilted floor", -1.5f, 0, 0, 10, false},
    };
    auto grass = Material::make("grass", {0.3f, 0.6f, 0.2f, 1});
    auto stone = Material::make("stone", {0.5f, 0.5f, 0.5f, 1});
    auto plane = Mesh::plane(400, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scene, so a box or floor from the case before cannot
        // affect the result. The fixture's camera goes too, hence the new one here.
        emptyScene();
        SceneObject& eye = scene().createObject("eye");
        eye.transform().localPosition = {0, c.cameraY, 0};
        eye.transform().localRotation = Math::euler(20, 0, 0);  // looking down the field
        Camera& view = eye.addComponent<Camera>();
        view.cullingMask = ~(1 << 8);
        MeshRenderer& ground = place("ground", {0, -2, 100}, plane, grass);
        ground.object().transform().localRotation = Math::euler(c.floorTiltDeg, 0, 0);
        place("box", {0, c.boxY, 20}, Mesh::box(Vector3(1)), stone).object().layer = c.boxLayer;
        stepFrames(1);
        SceneDrawList list;
        list.collect(engine);
        SceneDrawList::View v;
        list.buildFor(view, view.aspect(), v);
        ASSERT_GE(v.opaque.size(), 1u);
        // The floor is given as an index into the opaque groups, negative when no group qualifies,
        // so it must be tested before it is used.
        EXPECT_EQ(v.floor >= 0, c.floor);
        if (v.floor >= 0) {
            EXPECT_EQ(v.opaque[static_cast<std::size_t>(v.floor)].mesh, plane);
        }
    }
}

TEST_F(RenderDrawListTest, ScreenPointsFollowTheEngineAxes) {
    camObject->transform().localPosition = {10, 2, -5};
    camObject->transform().localRotation = Math::euler(0, 30, 0);  // turned toward +X
    const Vector3 ahead = camObject->transform().position() + camObject->transform().forward() * 50.0f;
    struct Case {
        const char* what;
        Vector3 worldOffset;  // from the point ahead, in the camera's own axes
        int dx, dy;           // expected side of the screen centre
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0}, 0, 0},
        {"right", {5, 0, 0}, 1, 0},
        {"up", {0, 5, 0}, 0, 1},
        {"left and down", {-5, -5, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The offset is turned by the camera's rotation, so "right" and "up" mean the camera's own
        // axes even though it is yawed by 30 degrees.
        const Vector3 p = ahead + camObject->transform().rotation() * c.worldOffset;
        const Vector3 s = cam->worldToScreenPoint(p);
        // The offsets lie across the view direction, so the depth stays 50 for each of them.
        EXPECT_NEAR(s.z, 50, 1e-3f);
        // Reduces a coordinate to -1, 0 or 1 around the centre, which is 640, 360 on this screen.
        // Half a pixel of slack absorbs rounding, and "up" expects 1 because screen y grows upward
        // here.
        auto side = [](float v, float mid) { return std::abs(v - mid) < 0.5f ? 0 : (v > mid ? 1 : -1); };
        EXPECT_EQ(side(s.x, 640), c.dx);
        EXPECT_EQ(side(s.y, 360), c.dy);
        // The ray through that pixel passes through the point.
        const Ray r = cam->screenPointToRay(Vector2(s.x, s.y));
        const Vector3 toP = p - r.origin;
        // Taking away the part of the vector that runs along the ray leaves the point's distance
        // from it. This needs a ray direction of unit length.
        EXPECT_LT(glm::length(toP - r.direction * glm::dot(toP, r.direction)), 1e-2f);
    }
    // A wider view brings the same point nearer the centre.
    const Vector3 right = ahead + camObject->transform().right() * 5.0f;
    const float narrow = cam->worldToScreenPoint(right).x;
    cam->fieldOfView = 90;
    // The point is to the right of the centre, so a smaller x means nearer to it.
    EXPECT_LT(cam->worldToScreenPoint(right).x, narrow);
}

TEST_F(RenderDrawListTest, PointLightsCountOnlyWhereTheirReachMeetsTheView) {
    // The camera at the origin looks along +z with a 60 degree view; far off-view lamps near
    // the eye outweigh a visible one unless the unseen ones are left out.
    struct Case {
        const char* name;
        Vector3 position;
        float range;
        bool counts;
    };
    // What counts is whether the sphere of the range touches the view, not where the lamp stands.
    // The lamp at z = -3 with range 5 reaches 2 past the eye, while the one at z = -12 with range
    // 10 stops 2 short. The two lamps at 40, 0, 20 differ in range alone: a 16:9 view of 60
    // degrees in height has its side edge about 13.6 away from them, within 30 but not within 10.
    const Case cases[] = {
        {"ahead", {0, 0, 20}, 5, true},
        {"behind the eye, reaching past it", {0, 0, -3}, 5, true},
        {"off to the side, reaching in", {40, 0, 20}, 30, true},
        {"off to the side, short", {40, 0, 20}, 10, false},
        {"behind, short", {0, 0, -20}, 5, false},
        {"far below, as a stand kept out of sight", {0, -200, 0}, 8, false},
        {"behind, bright and near", {0, 0, -12}, 10, false},
        {"above the eye, bright and near", {0, 12, -1}, 10, false},
        {"below the eye, bright and near", {0, -12, -1}, 10, false},
        {"left, bright and near", {-14, 0, -1}, 10, false},
    };
    for (const Case& c : cases) {
        SceneObject& o = scene().createObject(c.name);
        o.transform().localPosition = c.position;
        Light& l = o.addComponent<Light>();
        l.type = LightType::Point;
        l.range = c.range;
        // Lamps that must be left out are five times as strong, so a choice made by brightness
        // alone would pick them.
        l.intensity = c.counts ? 1.0f : 5.0f;
    }
    stepFrames(1);
    SceneDrawList list;
    list.collect(engine);
    list.buildFor(*cam, cam->aspect());
    for (const Case& c : cases) {
        bool listed = false;
        for (const auto& p : list.pointLights())
            listed = listed || (p.position == c.position && p.range == c.range);
        EXPECT_EQ(listed, c.counts) << c.name;
    }
}

TEST_F(RenderDrawListTest, MainCameraIsTheTaggedEnabledOne) {
    SceneObject& other = scene().createObject("Other");
    Camera& second = other.addComponent<Camera>();
    stepFrames(1);
    // Both cameras are enabled at this point, so it is the tag that decides.
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    cam->setEnabled(false);
    // With the tagged camera disabled, the remaining enabled one is used although it has no tag.
    EXPECT_EQ(Camera::main(), &second);
    other.setActive(false);
    // Deactivating the object rules out its camera just as disabling the component does. With none
    // left the result is null, so callers must be ready for that.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
