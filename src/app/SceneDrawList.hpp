#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

namespace ef {
class Camera;
class Engine;
class MeshRenderer;
class ParticleEmitter;
}  // namespace ef

// What one camera sees, ready for the GL side: mesh renderers grouped by mesh and material
// (one instanced draw per group), culled by layer and view, the particles, opaque groups front to back and
// transparent ones back to front, and the lights that reach the view. Plain CPU work, so it
// can be checked without a window.
class SceneDrawList {
  public:
    struct Group {
        std::shared_ptr<const ef::Mesh> mesh;
        std::shared_ptr<ef::Material> material;
        std::vector<ef::Matrix4> models;
        float distance = 0;  // nearest instance, from the camera
    };
    struct DirectionalLight {
        ef::Vector3 direction;  // the way the light travels
        ef::Vector3 color;      // times intensity
    };
    struct PointLight {
        ef::Vector3 position;
        float range;
        ef::Vector3 color;
    };
    static constexpr std::size_t kMaxDirectional = 2;
    static constexpr std::size_t kMaxPoint = 4;
    static constexpr float kFloorSlack = 0.05f;  // how far below a floor things may reach
    // What one camera shows: groups and the lights sorted for it.
    struct View {
        std::vector<Group> opaque, transparent;
        std::vector<DirectionalLight> directional;
        std::vector<PointLight> points;
        // An opaque group that is a level floor with the camera above it and nothing the
        // camera shows below it: it hides nothing, so it can be drawn as background, with
        // no depth test or write. -1 when there is none.
        int floor = -1;
    };

    // Walks the engine's live scenes once per frame.
    void collect(ef::Engine& engine);
    // Groups of what `camera` shows; lights sorted for it. The first form keeps them here.
    void buildFor(const ef::Camera& camera, float aspect) { buildFor(camera, aspect, view_); }
    void buildFor(const ef::Camera& camera, float aspect, View& out) const;

    // Live particles the camera shows, far emitters first, as 8 floats each: world position,
    // size, then RGBA, the alpha negated for additive emitters.
    void particlesFor(const ef::Camera& camera, std::vector<float>& out) const;

    const std::vector<Group>& opaque() const { return view_.opaque; }
    const std::vector<Group>& transparent() const { return view_.transparent; }
    const std::vector<DirectionalLight>& directionalLights() const { return view_.directional; }
    const std::vector<PointLight>& pointLights() const { return view_.points; }
    std::size_t collectedRenderers() const { return items_.size(); }

  private:
    struct Item {
        const ef::MeshRenderer* renderer;
        int layer;
        ef::Matrix4 model;
        ef::Vector3 center;  // world bounding sphere
        float radius;
        float bottom, top;  // world bounding box, in height
        bool level;         // a flat mesh lying level (bottom == top)
    };
    struct LightItem {
        const ef::Light* light;
        int layer;
        ef::Vector3 position, forward;
    };
    struct EmitterItem {
        const ef::ParticleEmitter* emitter;
        int layer;
        ef::Vector3 position;
        float bottom;  // lowest edge of its live particles
    };
    void findFloor(const ef::Camera& camera, const std::vector<const Item*>& shown, View& out) const;
    // Mesh bounds by mesh id: meshes do not change once drawn.
    const std::pair<ef::Vector3, ef::Vector3>& boundsOf(const ef::Mesh& mesh);
    std::unordered_map<std::uint64_t, std::pair<ef::Vector3, ef::Vector3>> bounds_;
    std::vector<Item> items_;
    std::vector<EmitterItem> emitters_;
    mutable std::vector<const EmitterItem*> shownEmitters_;  // particlesFor's scratch list
    std::vector<LightItem> lights_;
    View view_;
};
