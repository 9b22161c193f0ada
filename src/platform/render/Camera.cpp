/*
 * Tracks cameras and converts points between world, view and screen space. Two static lists hold
 * the cameras: one gains a camera when it is enabled and serves allCameras() and main(), the other
 * holds each constructed camera and serves inScene(). The conversions share pixelRect() for the
 * viewport and the object's position and rotation for the view, so projecting and unprojecting
 * agree on the same pixels.
 */
#include "platform/render/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Scene.hpp"
#include "platform/scene/SceneObject.hpp"

namespace ef {

namespace {
std::vector<Camera*>& registry() {
    static std::vector<Camera*> cams;
    return cams;
}
// Every camera that exists, on an object or not, so a scene's few are found without a look
// through all its objects.
std::vector<Camera*>& everyCamera() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

Camera::Camera() { everyCamera().push_back(this); }

// registered_ is left out on purpose of the copied fields: it starts false, so a clone of an
// enabled camera still enters the registry at its own onEnable().
Camera::Camera(const Camera& o)
    : ComponentOf<Camera>(o),
      fieldOfView(o.fieldOfView),
      nearClip(o.nearClip),
      farClip(o.farClip),
      depth(o.depth),
      clearFlags(o.clearFlags),
      backgroundColor(o.backgroundColor),
      cullingMask(o.cullingMask),
      viewport(o.viewport),
      canvasOrder(o.canvasOrder) {
    everyCamera().push_back(this);
}

Camera::~Camera() {
    // Both lists hold raw pointers, so the camera must leave them before it dies. Erasing one that
    // is not listed does nothing.
    std::erase(registry(), this);
    std::erase(everyCamera(), this);
}

void Camera::awake() {
    if (Engine* e = Engine::currentOrNull()) e->system<RenderSettings::SceneReset>();
}

void Camera::onEnable() {
    // The flag stops a repeated enable from listing the camera twice, which would make
    // allCameras() return it twice.
    if (!registered_) registry().push_back(this);
    registered_ = true;
}

void Camera::onDisable() {
    std::erase(registry(), this);
    registered_ = false;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : registry())
        if (c->isActiveAndEnabled() && !c->object().isTemplate()) out.push_back(c);
    return out;
}

std::vector<Camera*> Camera::inScene(const Scene& scene) {
    std::vector<Camera*> found;
    for (Camera* c : everyCamera()) {
        // A camera may exist without an object, so this test has to come before object() is used.
        if (!c->attached()) continue;
        const SceneObject& o = c->object();
        if (&o.scene() == &scene && o.isLive() && !o.destroyRequested() && o.activeInHierarchy())
            found.push_back(c);
    }
    // None or one is already in order, which spares the walk through the scene's objects.
    if (found.size() < 2) return found;
    // Cameras are made in any order: put them in the scene's.
    std::vector<Camera*> out;
    out.reserve(found.size());
    for (const auto& o : scene.objects()) {
        const bool holds =
            std::any_of(found.begin(), found.end(), [&](const Camera* c) { return &c->object() == o.get(); });
        if (!holds) continue;
        // Walking the components puts several cameras on one object in component order.
        for (const auto& component : o->components())
            for (Camera* c : found)
                if (c == component.get()) out.push_back(c);
        if (out.size() == found.size()) break;
    }
    return out;
}

Camera* Camera::main() {
    const auto cams = allCameras();
    for (Camera* c : cams)
        if (c->object().compareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

Rect Camera::pixelRect() const {
    const auto w = static_cast<float>(Screen::width());
    const auto h = static_cast<float>(Screen::height());
    // At least one pixel each way keeps aspect() and the pixel conversions from dividing by zero.
    // A viewport of {0.5, 0, 0.5, 1} on a 1920 x 1080 screen gives {960, 0, 960, 1080}.
    return {viewport.x * w, viewport.y * h, std::max(1.0f, viewport.width * w),
            std::max(1.0f, viewport.height * h)};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The object's scale is left out, so a scaled object does not stretch the view.
    const Matrix4 camToWorld = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(camToWorld);
}

Matrix4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Matrix4 Camera::projectionMatrix(float aspectRatio) const {
    // The engine's view space is left-handed with +Z forward; the left-handed GL projection
    // maps it to GL clip space (y up, depth -1..1) without any further flip.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * Math::kDeg2Rad;
    const float n = std::max(1e-4f, nearClip);
    // Keeps the far plane beyond the near one, as the projection divides by their difference: near
    // 0.3 with far 0.1 gives a far plane at 0.3003.
    const float f = std::max(n * 1.001f, farClip);
    return glm::perspectiveLH_NO(fov, std::max(1e-4f, aspectRatio), n, f);
}

Vector3 Camera::worldToScreenPoint(const Vector3& p) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(p, 1);
    const Vector4 clip = projectionMatrix() * view;
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    const Rect r = pixelRect();
    return {r.x + (clip.x / w * 0.5f + 0.5f) * r.width, r.y + (clip.y / w * 0.5f + 0.5f) * r.height, view.z};
}

bool Camera::viewportContains(const Vector3& s) const {
    const Rect r = pixelRect();
    // The depth test is needed besides the rectangle: dividing by a negative w mirrors points
    // behind the camera, and they can land inside the viewport.
    return s.z > nearClip && s.x >= r.x && s.y >= r.y && s.x <= r.x + r.width && s.y <= r.y + r.height;
}

Ray Camera::screenPointToRay(const Vector2& pixel) const {
    const Rect r = pixelRect();
    const float nx = (pixel.x - r.x) / r.width * 2 - 1;
    const float ny = (pixel.y - r.y) / r.height * 2 - 1;
    const float t = std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * Math::kDeg2Rad * 0.5f);
    // The direction has z = 1, so scaling it by nearClip puts the ray's origin on the near plane.
    // With a field of view of 60, t is about 0.577, and a pixel on the top edge (ny = 1) gives y =
    // 0.577.
    const Vector3 viewDir{nx * t * aspect(), ny * t, 1};
    const Quaternion rot = transform().rotation();
    Ray ray;
    ray.origin = transform().position() + rot * (viewDir * nearClip);
    ray.direction = Math::normalizeSafe(rot * viewDir);
    return ray;
}

Vector3 Camera::screenToWorldPoint(const Vector3& pixel) const {
    const Rect r = pixelRect();
    const float nx = (pixel.x - r.x) / r.width * 2 - 1;
    const float ny = (pixel.y - r.y) / r.height * 2 - 1;
    const float t = std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * Math::kDeg2Rad * 0.5f);
    // pixel.z is depth along the camera's forward, not distance along the ray: a corner pixel at
    // depth 10 ends up more than 10 units away.
    const Vector3 view{nx * t * aspect() * pixel.z, ny * t * pixel.z, pixel.z};
    return transform().position() + transform().rotation() * view;
}

}  // namespace ef
