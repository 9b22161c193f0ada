#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match/PrefKeys.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/PointerColliderSystem.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/PreferencesStore.hpp"
#include "platform/storage/Prefs.hpp"
#include "scenes/BuildList.hpp"
#include "scenes/game/KnobPressLook.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "shooting/KnobMoving.hpp"
#include "support/SceneFixture.hpp"

// The zoom knob in the match: a dial on its plate in the bottom-left corner, the same size
// at every screen, and a dial that sinks and darkens while held.
namespace {

class ZoomKnobLook : public SceneFixture {
  protected:
    ZoomKnobLook() {
        ef::PreferencesStore::resetShared();
        ef::Prefs::setInt(PrefKeys::SC, 1);
        registerBuildList(engine.scenes());
        engine.scenes().loadNow(1);
        stepFrames(2);
        plate = scene().findAny("zoomBackground");
        knob = scene().findAny("ZoomKnob");
    }
    ~ZoomKnobLook() override {
        ef::PreferencesStore::resetShared();
        ef::Screen::setSize(1280, 720);
    }
    // The screen circle of a disc of `radius` round an object's centre, in pixels.
    struct Circle {
        float x, y, r;
    };
    Circle onScreen(const ef::SceneObject& o, float radius) const {
        const ef::Camera& camera = *ef::Camera::main();
        const ef::Vector3 c = o.transform().position();
        const ef::Vector3 centre = camera.worldToScreenPoint(c);
        const ef::Vector3 rim =
            camera.worldToScreenPoint(c + camera.transform().right() * radius * o.transform().lossyScale().x);
        return {centre.x, centre.y, std::abs(rim.x - centre.x)};
    }
    static float reach(const ef::Mesh& m) {
        float r = 0;
        for (const ef::Vector3& p : m.positions) r = std::max(r, std::hypot(p.x, p.y));
        return r;
    }

    ef::SceneObject* plate = nullptr;
    ef::SceneObject* knob = nullptr;
};

// The plate keeps its gap to the left and bottom edges and its size, in screen heights, at
// every aspect; the dial and its pointer lie inside the plate's rim, the marks between the
// dial and the rim.
TEST_F(ZoomKnobLook, KeepsItsCornerSizeAndPartsAtEveryScreen) {
    ASSERT_TRUE(plate && knob && ef::Camera::main());
    const ef::Mesh& plateMesh = *plate->getComponent<ef::MeshRenderer>()->mesh;
    const ef::Mesh& dialMesh = *knob->getComponent<ef::MeshRenderer>()->mesh;
    const float plateReach = reach(plateMesh), dialReach = reach(dialMesh);
    EXPECT_NEAR(plateReach, 0.15f, 0.005f) << "the control's size";
    EXPECT_LT(dialReach, plateReach - 0.02f) << "the dial sits inside the plate's rim";

    struct Screen {
        int w, h;
    };
    const Screen screens[] = {{1280, 720}, {800, 600}, {1024, 768}, {2560, 1080}, {3840, 2160}};
    ef::Screen::setSize(1280, 720);
    stepFrames(1);
    const Circle reference = onScreen(*plate, plateReach);
    const float refH = 720;
    for (const Screen& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ef::Screen::setSize(s.w, s.h);
        stepFrames(1);
        const Circle c = onScreen(*plate, plateReach);
        const float h = static_cast<float>(s.h);
        EXPECT_NEAR(c.r / h, reference.r / refH, 0.01f) << "its size";
        EXPECT_NEAR(c.x / h, reference.x / refH, 0.02f) << "its gap to the left edge";
        EXPECT_NEAR(c.y / h, reference.y / refH, 0.02f) << "its gap to the bottom edge";
        EXPECT_GE(c.x - c.r, 0);
        EXPECT_GE(c.y - c.r, 0);
        EXPECT_GE(2 * c.r, 44) << "a finger's size";
        const Circle dial = onScreen(*knob, dialReach);
        EXPECT_LT(std::hypot(dial.x - c.x, dial.y - c.y) + dial.r, c.r) << "the dial stays on its plate";
    }
}

// Held, the dial sinks toward the plate and darkens, still in front of the plate's face;
// let go, it comes back to where it was, at full brightness.
TEST_F(ZoomKnobLook, HoldingTheDialPressesItAndLettingGoBringsItBack) {
    ASSERT_TRUE(plate && knob);
    auto* dial = knob->getComponent<KnobMoving>();
    auto* look = knob->getComponent<KnobPressLook>();
    auto* renderer = knob->getComponent<ef::MeshRenderer>();
    ASSERT_TRUE(dial && look && renderer);
    const float restZ = knob->transform().localPosition.z;
    const float restShade = renderer->material->color.r;
    dial->onPointerDown();
    stepSeconds(0.3f);
    const float pressedZ = knob->transform().localPosition.z;
    EXPECT_GT(pressedZ, restZ + 0.006f) << "it sinks toward the plate";
    EXPECT_LT(pressedZ, -0.005f) << "its face stays in front of the plate's";
    EXPECT_LT(renderer->material->color.r, restShade - 0.1f) << "it darkens";
    EXPECT_FLOAT_EQ(look->pressed(), 1);
    dial->onPointerUp();
    stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(knob->transform().localPosition.z, restZ);
    EXPECT_FLOAT_EQ(renderer->material->color.r, restShade);
}

// The scope's dark surround is drawn over the world, so the knob has a camera of its own
// drawn over it: that camera shows the knob and nothing else, the main one no longer draws
// it, and it keeps the main camera's lens while the scope zooms in, so the dial is drawn
// exactly where a tap finds its collider; a drag down it then steps the zoom in, scoped.
TEST_F(ZoomKnobLook, WhileScopedItsOwnCameraDrawsItWhereTheTapsFindItAndADragStepsTheZoom) {
    ASSERT_TRUE(plate && knob && Gun::instance && FPSInputControllerMobile::instance);
    ef::SceneObject* controlsObject = scene().findAny("ControlsCamera");
    ASSERT_NE(controlsObject, nullptr);
    const ef::Camera& controls = *controlsObject->getComponent<ef::Camera>();
    const ef::Camera& main = *ef::Camera::main();
    ASSERT_NE(&controls, &main);
    EXPECT_TRUE(controls.showsLayer(knob->layer) && controls.showsLayer(plate->layer));
    EXPECT_FALSE(main.showsLayer(knob->layer) || main.showsLayer(plate->layer));
    EXPECT_EQ(controls.cullingMask, 1 << knob->layer) << "it shows nothing of the world";
    EXPECT_TRUE(controls.amongCanvases());

    FPSInputControllerMobile::instance->zoomButtonClicked();
    Gun& gun = *Gun::instance;
    const int startIndex = gun.IndexZoom;
    // Same lens every frame of the zoom: the knob's centre lands on the same pixel.
    auto sameLens = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FLOAT_EQ(controls.fieldOfView, main.fieldOfView);
        const ef::Vector3 seen = controls.worldToScreenPoint(knob->transform().position());
        const ef::Vector3 tapped = main.worldToScreenPoint(knob->transform().position());
        EXPECT_NEAR(seen.x, tapped.x, 0.01f);
        EXPECT_NEAR(seen.y, tapped.y, 0.01f);
    };
    for (int i = 0; i < 20; ++i) {
        stepFrames(1);
        sameLens("zooming in");
    }
    stepSeconds(1);
    ASSERT_TRUE(gun.Zooming);
    EXPECT_LT(main.fieldOfView, 25) << "the scope is up";

    engine.system<ef::PointerColliderSystem>();  // taps on colliders, as the player has
    const ef::Vector3 at = main.worldToScreenPoint(knob->transform().position());
    float y = at.y;
    ef::Input::fingerDown(0, {at.x, y});
    stepFrames(1);
    auto* dial = knob->getComponent<KnobMoving>();
    ASSERT_TRUE(dial && dial->moveKnob) << "the tap on the drawn dial finds its collider";
    const float scopedFov = main.fieldOfView;
    for (int i = 0; i < 30; ++i) {
        ef::Input::fingerMove(0, {at.x, y -= 3});
        stepFrames(1);
        sameLens("turning");
    }
    ef::Input::fingerUp(0, {at.x, y});
    stepSeconds(1);
    EXPECT_GT(gun.IndexZoom, startIndex) << "the drag stepped the zoom in";
    EXPECT_LT(main.fieldOfView, scopedFov - 1);
    EXPECT_TRUE(gun.Zooming) << "still scoped";
    sameLens("zoomed in further");
}

}  // namespace
