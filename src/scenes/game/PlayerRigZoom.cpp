#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Palette.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/game/HiddenWhenCovered.hpp"
#include "scenes/game/KnobPressLook.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "shooting/CameraFixedPlacement.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "shooting/KnobMoving.hpp"
#include "shooting/LensFollower.hpp"

namespace player_rig {

namespace {

using ef::Color;
using ef::Vector3;

// The knob hangs low on the left of the view, clear of the fire and zoom buttons.
const Vector3 kKnobPlace{-0.82f, -0.34f, 1.0f};
constexpr float kKnobRestAngle = 350;
constexpr float kPlateRadius = 0.15f;    // the gold rim's edge: the control's size on screen
constexpr int kShootingCanvasOrder = 8;  // over the blood flash, under the HUD

class Picture {
  public:
    Picture(int w, int h) {
        image_.width = w;
        image_.height = h;
        image_.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    void put(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        image_.rgba[i] = byte(c.r);
        image_.rgba[i + 1] = byte(c.g);
        image_.rgba[i + 2] = byte(c.b);
        image_.rgba[i + 3] = byte(c.a);
    }
    void fill(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, c);
    }
    std::shared_ptr<const ef::Sprite> sprite(const char* name) {
        return ef::Sprite::make(name, std::move(image_));
    }

  private:
    ef::ImageData image_;
};

ef::SceneObject& overlay(ef::Scene& scene, ef::SceneObject& canvas, const char* name,
                         std::shared_ptr<const ef::Sprite> sprite) {
    ef::SceneObject& o = scene.createObject(name, &canvas);
    o.addComponent<ef::RectTransform>().stretch();
    auto& image = o.addComponent<ef::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = false;  // taps go through to the aim and the buttons
    o.setActive(false);
    return o;
}

// The dial turns its pointer from rest (the knob at 350 degrees) down to the last notch (280).
Vector3 dialDirection(float knobDegrees) {
    const float a = knobDegrees * ef::Math::kDeg2Rad;
    return {-std::sin(a), std::cos(a), 0};
}

std::shared_ptr<const ef::Mesh> knobMesh() {
    ef::MeshBuilder b;
    // A ridged dial facing the player (its axis along the view): a dark body with a knurled
    // rim, a raised cap, and an ember pointer from the middle to the rim.
    const Color body{0.13f, 0.12f, 0.13f, 1}, ridge{0.26f, 0.25f, 0.27f, 1}, cap{0.20f, 0.19f, 0.21f, 1};
    b.add(ef::Mesh::cylinder(0.1f, 0.012f, 24), Vector3(0), ef::Math::euler(90, 0, 0), Vector3(1), body);
    constexpr int kRidges = 24;
    for (int i = 0; i < kRidges; ++i) {
        const float deg = 360.0f * static_cast<float>(i) / kRidges;
        const Vector3 out = dialDirection(deg);
        b.add(ef::Mesh::box(Vector3(1)), out * 0.101f + Vector3(0, 0, 0.006f), ef::Math::euler(0, 0, deg),
              Vector3(0.014f, 0.016f, 0.011f), ridge);
    }
    b.add(ef::Mesh::cylinder(0.078f, 0.008f, 24), Vector3(0, 0, -0.008f), ef::Math::euler(90, 0, 0),
          Vector3(1), cap);
    b.add(ef::Mesh::box(Vector3(1)), Vector3(0, 0.052f, -0.011f), ef::Math::identity(),
          Vector3(0.016f, 0.07f, 0.006f), ef::Palette::kUiAccent);
    b.add(ef::Mesh::box(Vector3(1)), Vector3(0, 0.106f, 0.0f), ef::Math::identity(),
          Vector3(0.02f, 0.022f, 0.02f), ef::Palette::kUiAccent);
    return b.build("zoom knob");
}

std::shared_ptr<const ef::Mesh> knobPlateMesh() {
    ef::MeshBuilder b;
    // The skin's round plate: a slate face on a gold rim, with the zoom marks round the top
    // right where the pointer travels, longer and broader toward the strongest zoom.
    b.add(ef::Mesh::cylinder(0.138f, 0.01f, 32), Vector3(0), ef::Math::euler(90, 0, 0), Vector3(1),
          ef::Palette::kSlate);
    b.add(ef::Mesh::cylinder(kPlateRadius, 0.01f, 32), Vector3(0, 0, 0.004f), ef::Math::euler(90, 0, 0),
          Vector3(1), ef::Palette::kUiPanelBorder);
    for (int notch = 0; notch <= 7; ++notch) {
        const float deg = kKnobRestAngle - 10.0f * static_cast<float>(notch);
        const float length = 0.01f + 0.0011f * static_cast<float>(notch);
        const Vector3 at = dialDirection(deg) * (0.118f + length * 0.5f) + Vector3(0, 0, -0.002f);
        b.add(ef::Mesh::box(Vector3(1)), at, ef::Math::euler(0, 0, deg),
              Vector3(0.005f + 0.0009f * static_cast<float>(notch), length, 0.004f), ef::Palette::kUiGold);
    }
    return b.build("knob plate");
}

}  // namespace

std::shared_ptr<const ef::Sprite> crosshairSprite() {
    Picture p(48, 48);
    const Color line{1, 1, 1, 1};
    p.fill(23, 4, 25, 18, line);
    p.fill(23, 30, 25, 44, line);
    p.fill(4, 23, 18, 25, line);
    p.fill(30, 23, 44, 25, line);
    p.fill(23, 23, 25, 25, Color{1, 0.3f, 0.2f, 1});
    return p.sprite("crosshair");
}

namespace {

// Gold corner brackets round the aim while the scope is up: a box about the crosshair in the
// middle of the screen, where no HUD control reaches at any aspect (the score card, pause,
// fire, zoom and the knob all keep to the edges and corners).
ef::SceneObject& buildZoomFrame(ef::Scene& scene, ef::SceneObject& canvas) {
    constexpr ef::Vector2 kBox{480, 260};
    constexpr float kArm = 44, kThick = 4;
    const Color gold{0.98f, 0.8f, 0.3f, 0.95f};
    ef::SceneObject& frame = scene.createObject("ZoomFrame", &canvas);
    frame.addComponent<ef::RectTransform>().place({0.5f, 0.5f}, {0, 0}, kBox);
    auto bar = [&](const std::string& name, ef::Vector2 corner, ef::Vector2 at, ef::Vector2 size) {
        ef::SceneObject& o = scene.createObject(name, &frame);
        o.addComponent<ef::RectTransform>().place(corner, at, size);
        auto& image = o.addComponent<ef::Image>(gold);
        image.look = ef::ImageLook::Flat;
        image.raycastTarget = false;
    };
    for (int sx : {0, 1})
        for (int sy : {0, 1}) {
            const ef::Vector2 corner{static_cast<float>(sx), static_cast<float>(sy)};
            const std::string name =
                std::string("ZoomFrame") + (sy ? "Top" : "Bottom") + (sx ? "Right" : "Left");
            // Along the edge from the corner, then the upright arm past it, so the two meet
            // without lying over each other.
            bar(name + "Across", corner, {0, 0}, {kArm, kThick});
            bar(name + "Up", corner, {0, sy ? -kThick : kThick}, {kThick, kArm - kThick});
        }
    frame.setActive(false);
    return frame;
}

void buildControlsCamera(ef::Scene& scene, Rig& rig) {
    ef::SceneObject& o = scene.createObject("ControlsCamera", &rig.mainCamera->object());
    auto& camera = o.addComponent<ef::Camera>();
    camera.depth = rig.gunCamera->depth + 1;  // under the movie's and the bullet's cameras
    camera.clearFlags = ef::CameraClearFlags::DepthOnly;
    camera.cullingMask = 1 << kControlsLayer;
    camera.canvasOrder = kShootingCanvasOrder;
    camera.nearClip = 0.3f;
    camera.farClip = 4;  // the controls hang a metre in front
    o.addComponent<LensFollower>().lens = *rig.mainCamera;
    rig.mainCamera->cullingMask &= ~(1 << kControlsLayer);
}

}  // namespace

void buildZoomControls(ef::Scene& scene, Rig& rig) {
    ef::SceneObject& canvas = scene.createObject("ShootingCanvas");
    ef::Canvas& shooting = canvas.addComponent<ef::Canvas>();
    shooting.sortingOrder = kShootingCanvasOrder;
    shooting.screenMatch = ef::Canvas::ScreenMatch::Shrink;  // laid out in the HUD's own units
    canvas.addComponent<ef::RectTransform>().stretch();
    canvas.addComponent<HiddenWhenCovered>().underModals = false;  // the movie's view is not scoped
    // The renderer draws the lens itself, round at every aspect: rim, vignette, tint, mil-dots.
    // No picture behind it, so none is painted.
    ef::SceneObject& lens = overlay(scene, canvas, "ScopeLens", nullptr);
    lens.getComponent<ef::Image>()->look = ef::ImageLook::Scope;
    ef::SceneObject& frame = buildZoomFrame(scene, canvas);
    rig.rifle->zoomLence = lens;
    rig.input->zoomUIBackImage = frame;

    // The knob: a dial with a collider in front of the main camera, kept at one place on the
    // screen while the view zooms. Bullets never strike the player's own controls. It is
    // turned while the scope is up, so its own camera draws it over the lens's dark surround
    // (and under the HUD), with the main camera's lens so it stays where the taps find it.
    buildControlsCamera(scene, rig);
    ef::SceneObject& plate = scene.createObject("zoomBackground", &rig.mainCamera->object());
    plate.tag = "Player";
    plate.layer = kControlsLayer;
    auto& place = plate.addComponent<CameraFixedPlacement>();
    place.camera = *rig.mainCamera;
    place.referenceFieldOfView = kMainFieldOfView;
    place.restPosition = kKnobPlace;
    place.edgeAnchor = -1;  // its corner at every aspect: on a 4:3 screen it stays in view
    plate.transform().localPosition = kKnobPlace;
    plate.addComponent<ef::MeshRenderer>(knobPlateMesh(), ef::Material::make("KnobPlate", Color{1, 1, 1, 1}))
        .castShadows = false;

    plate.addComponent<HiddenWhenCovered>();

    ef::SceneObject& knob = scene.createObject("ZoomKnob", &plate);
    knob.tag = "Player";
    knob.layer = kControlsLayer;
    knob.transform().localPosition = {0, 0, -0.015f};
    knob.transform().setLocalEulerAngles({0, 0, kKnobRestAngle});
    knob.addComponent<ef::MeshRenderer>(knobMesh(), ef::Material::make("Knob", Color{1, 1, 1, 1}))
        .castShadows = false;
    knob.addComponent<ef::BoxCollider>().size = {0.26f, 0.26f, 0.08f};
    auto& dial = knob.addComponent<KnobMoving>();
    dial.prevKey = 0;
    dial.keys = {1, 2, 3, 4, 5, 6, 7};
    knob.addComponent<KnobPressLook>();
}

}  // namespace player_rig
