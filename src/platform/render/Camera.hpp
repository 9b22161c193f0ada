#pragma once
#include <limits>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

class Scene;

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

// A view of the world from its object's transform, looking along the object's forward (+Z).
// Every enabled camera of an active object is drawn, lowest depth first.
class Camera : public ComponentOf<Camera> {
  public:
    Camera();
    Camera(const Camera& o);
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 5000;
    float depth = 0;  // higher is drawn later, on top
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  // for SolidColor
    int cullingMask = ~0;                           // bit (1 << layer) of the objects it shows
    Rect viewport{0, 0, 1, 1};                      // normalised part of the screen it draws to
    // A camera can be drawn among the canvases instead of before them, like a canvas of its
    // own: over every canvas whose sortingOrder is at most this one, under the rest (the
    // player's on-screen dial over the scope's dark surround, under the HUD). It clears
    // nothing and sees only what its culling mask shows. kWithWorld: drawn with the world.
    static constexpr int kWithWorld = std::numeric_limits<int>::min();
    int canvasOrder = kWithWorld;
    bool amongCanvases() const { return canvasOrder != kWithWorld; }

    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    static Camera* main();
    // Enabled cameras of active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    // Every camera of `scene`, enabled or not, on its live, active objects not being destroyed:
    // in the order of the scene's objects, then of each object's components.
    static std::vector<Camera*> inScene(const Scene& scene);

    bool showsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }
    float aspect() const;    // of its viewport on the current screen
    Rect pixelRect() const;  // its viewport in screen pixels, origin bottom-left

    // World to view space: engine axes kept (X right, Y up, Z forward, left-handed).
    Matrix4 worldToCameraMatrix() const;
    // View space to the GL clip space the renderer draws in (the one place the axes turn).
    Matrix4 projectionMatrix() const;
    Matrix4 projectionMatrix(float aspect) const;

    // Screen pixels (origin bottom-left) with z = distance in front of the camera (negative
    // behind it), using Screen::width/height.
    Vector3 worldToScreenPoint(const Vector3& p) const;
    // A point from worldToScreenPoint lies in front of the near plane and inside the viewport.
    bool viewportContains(const Vector3& screenPoint) const;
    Ray screenPointToRay(const Vector2& pixel) const;
    Ray screenPointToRay(const Vector3& pixel) const { return screenPointToRay(Vector2(pixel.x, pixel.y)); }
    // A point `pixel.z` in front of the camera under the screen pixel (x, y).
    Vector3 screenToWorldPoint(const Vector3& pixel) const;

    void awake() override;  // makes sure each scene load starts from the default look
    void onEnable() override;
    void onDisable() override;

  private:
    bool registered_ = false;
};

}  // namespace ef
