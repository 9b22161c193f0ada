#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "scenes/game/HiddenWhenCovered.hpp"
#include "scenes/game/PlayerRigParts.hpp"
#include "shooting/CameraFixedPlacement.hpp"
#include "shooting/FPSInputControllerMobile.hpp"
#include "shooting/Gun.hpp"
#include "shooting/KnobMoving.hpp"

namespace player_rig {

namespace {

using ef::Color;
using ef::Vector3;

// The knob hangs low on the left of the view, clear of the fire and zoom buttons.
const Vector3 kKnobPlace{-0.82f, -0.34f, 1.0f};
constexpr float kKnobRestAngle = 350;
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

std::shared_ptr<const ef::Mesh> knobMesh() {
    ef::MeshBuilder b;
    // A ribbed dial facing the player (its axis along the view), with a bright index mark.
    b.add(ef::Mesh::cylinder(0.11f, 0.05f, 20), Vector3(0), ef::Math::euler(90, 0, 0), Vector3(1),
          Color{0.16f, 0.16f, 0.18f, 1});
    b.add(ef::Mesh::box(Vector3(1)), Vector3(0, 0.08f, -0.03f), ef::Math::identity(),
          Vector3(0.02f, 0.05f, 0.01f), Color{0.95f, 0.72f, 0.2f, 1});
    return b.build("zoom knob");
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
    // screen while the view zooms. Bullets never strike the player's own controls.
    ef::SceneObject& plate = scene.createObject("zoomBackground", &rig.mainCamera->object());
    plate.tag = "Player";
    plate.layer = kControlsLayer;
    auto& place = plate.addComponent<CameraFixedPlacement>();
    place.camera = *rig.mainCamera;
    place.referenceFieldOfView = kMainFieldOfView;
    place.restPosition = kKnobPlace;
    place.edgeAnchor = -1;  // its corner at every aspect: on a 4:3 screen it stays in view
    plate.transform().localPosition = kKnobPlace;
    ef::MeshBuilder plateShape;
    plateShape.add(ef::Mesh::cylinder(0.15f, 0.01f, 24), Vector3(0), ef::Math::euler(90, 0, 0), Vector3(1),
                   Color{0.35f, 0.3f, 0.24f, 1});
    plate
        .addComponent<ef::MeshRenderer>(plateShape.build("knob plate"),
                                        ef::Material::make("KnobPlate", Color{1, 1, 1, 1}))
        .castShadows = false;

    plate.addComponent<HiddenWhenCovered>();

    ef::SceneObject& knob = scene.createObject("ZoomKnob", &plate);
    knob.tag = "Player";
    knob.layer = kControlsLayer;
    knob.transform().localPosition = {0, 0, -0.03f};
    knob.transform().setLocalEulerAngles({0, 0, kKnobRestAngle});
    knob.addComponent<ef::MeshRenderer>(knobMesh(), ef::Material::make("Knob", Color{1, 1, 1, 1}))
        .castShadows = false;
    knob.addComponent<ef::BoxCollider>().size = {0.26f, 0.26f, 0.08f};
    auto& dial = knob.addComponent<KnobMoving>();
    dial.prevKey = 0;
    dial.keys = {1, 2, 3, 4, 5, 6, 7};
}

}  // namespace player_rig
