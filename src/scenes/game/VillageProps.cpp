#include "scenes/game/VillageProps.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string>

#include "platform/render/MeshRenderer.hpp"
#include "platform/render/NoiseMaps.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Scene.hpp"
#include "scenes/meshes/Terrain.hpp"
#include "scenes/meshes/VillageMeshes.hpp"

using ef::Vector2;
using ef::Vector3;

namespace village_props {

namespace {

// How far a ground shadow of radius 1 m is drawn; a wider one reaches further, by the root of
// its radius (see groundShadow).
constexpr float kShadowFade = 70;
// Past it (as the lens shows it) a fence's tops and rail ends are under a pixel.
constexpr float kFenceDetailDistance = 90;

bool freeAt(const std::vector<Footprint>& taken, Vector2 p, float radius) {
    for (const Footprint& f : taken)
        if (glm::length(f.centre - p) < f.radius + radius) return false;
    return true;
}

ef::SceneObject& place(ef::Scene& scene, const std::string& name, const VillageMeshes::MeshPtr& mesh,
                       Vector2 at, float yaw, bool sways = false) {
    ef::SceneObject& o = scene.createObject(name);
    o.tag = "scene";
    o.transform().setPosition({at.x, Terrain::height(at.x, at.y), at.y});
    o.transform().setEulerAngles({0, yaw, 0});
    o.addComponent<ef::MeshRenderer>(mesh, sways ? VillageMeshes::foliage() : VillageMeshes::solid());
    return o;
}

// Trees: a jittered grid thinned by noise, so they gather in groves and along the edges.
void trees(ef::Scene& scene, std::vector<Footprint>& taken) {
    int n = 0;
    for (float x = -460; x <= 460; x += 46)
        for (float z = 60; z <= 820; z += 46) {
            const float jx = (ef::NoiseMaps::fractal(x * 0.37f, z * 0.37f, 1, 41) - 0.5f) * 30;
            const float jz = (ef::NoiseMaps::fractal(x * 0.37f, z * 0.37f, 1, 43) - 0.5f) * 30;
            const Vector2 p{x + jx, z + jz};
            const float grove = ef::NoiseMaps::fractal(p.x * 0.008f, p.y * 0.008f, 2, 47);
            if (grove < 0.5f) continue;
            if (std::abs(p.x) < 60 && p.y < 200) continue;  // keep the player's view open
            if (Terrain::distanceToPath(p.x, p.y) < 5 || !freeAt(taken, p, 4)) continue;
            const int kind =
                static_cast<int>(ef::NoiseMaps::fractal(p.x * 0.05f, p.y * 0.05f, 1, 53) * 4.0f) %
                VillageMeshes::kTreeKinds;
            const float yaw = ef::NoiseMaps::fractal(p.x, p.y, 1, 59) * 360;
            ef::SceneObject& t =
                place(scene, "Tree" + std::to_string(++n), VillageMeshes::tree(kind), p, yaw, true);
            const float scale = 0.8f + 0.5f * ef::NoiseMaps::fractal(p.x * 0.3f, p.y * 0.3f, 1, 61);
            t.transform().localScale = Vector3(scale);
            auto* r = t.getComponent<ef::MeshRenderer>();
            r->farMesh = VillageMeshes::treeFar(kind);
            r->farDistance = 200;
            groundShadow(scene, t.transform().position(), Vector2(3.2f * scale), 0);
            taken.push_back({p, 4});
        }
}

struct Prop {
    int kind;  // 0 well, 1 cart, 2 haystack
    Vector2 at;
    float yaw;
};
const Prop kProps[] = {
    {0, {-40, 285}, 0},  {0, {60, 430}, 20},  {1, {28, 250}, 70},   {1, {-70, 470}, -30},
    {1, {140, 330}, 10}, {2, {-150, 170}, 0}, {2, {-185, 190}, 40}, {2, {150, 160}, 10},
    {2, {200, 205}, 70}, {2, {-250, 650}, 0}, {2, {260, 680}, 30},  {2, {-110, 200}, 0},
};

// Fences: short runs along the paths near the houses.
struct FenceRun {
    Vector2 from, to;
};
const FenceRun kFences[] = {
    {{-20, 150}, {-20, 230}}, {{30, 160}, {40, 235}},   {{-50, 270}, {-90, 230}},
    {{95, 270}, {135, 310}},  {{-40, 380}, {-40, 440}}, {{40, 500}, {80, 520}},
};

}  // namespace

ef::SceneObject& groundShadow(ef::Scene& scene, Vector3 at, Vector2 halfSize, float yawDegrees) {
    // Nudged along the sun's way so the shade falls on the far side of what casts it.
    const Vector3 sun = ef::Math::normalizeSafe(ef::RenderSettings::current().fallbackSunDirection);
    const Vector2 nudge = Vector2(sun.x, sun.z) * (std::max(halfSize.x, halfSize.y) * 0.35f);
    const Vector2 p{at.x + nudge.x, at.z + nudge.y};
    ef::SceneObject& o = scene.createObject("GroundShadow");
    o.transform().setPosition({p.x, Terrain::height(p.x, p.y) + 0.12f, p.y});
    o.transform().setRotation(glm::rotation(Vector3(0, 1, 0), Terrain::normal(p.x, p.y)) *
                              ef::Math::euler(0, yawDegrees, 0));
    o.transform().localScale = {halfSize.x * 1.25f, 1, halfSize.y * 1.25f};
    auto& r = o.addComponent<ef::MeshRenderer>(VillageMeshes::blobShadow(), VillageMeshes::groundShadow());
    r.castShadows = false;
    // Seen from the player's eye, 2 m up, a disc lying on the ground is about
    // 2500 * radius / distance^2 pixels tall at 720 rows: past this it is a faint line under
    // half a pixel high, and only the scope's lens brings it back.
    r.drawDistance = kShadowFade * std::sqrt(std::max(halfSize.x, halfSize.y) * 1.25f);
    return o;
}

void build(ef::Scene& scene, std::vector<Footprint>& taken) {
    int n = 0;
    for (const FenceRun& f : kFences) {
        const Vector2 d = f.to - f.from;
        const int pieces = std::max(1, static_cast<int>(glm::length(d) / 10));
        const float yaw = std::atan2(d.y, d.x) * -ef::Math::kRad2Deg;
        for (int i = 0; i < pieces; ++i) {
            const Vector2 p = f.from + d * ((static_cast<float>(i) + 0.5f) / static_cast<float>(pieces));
            auto* r = place(scene, "Fence" + std::to_string(++n), VillageMeshes::fence(), p, yaw)
                          .getComponent<ef::MeshRenderer>();
            r->farMesh = VillageMeshes::fenceFar();
            r->farDistance = kFenceDetailDistance;
            taken.push_back({p, 5});
        }
    }
    n = 0;
    for (const Prop& p : kProps) {
        const VillageMeshes::MeshPtr mesh = p.kind == 0   ? VillageMeshes::well()
                                            : p.kind == 1 ? VillageMeshes::cart()
                                                          : VillageMeshes::haystack();
        ef::SceneObject& o = place(scene, "Prop" + std::to_string(++n), mesh, p.at, p.yaw);
        const float r = p.kind == 2 ? 2.6f : 2.0f;
        groundShadow(scene, o.transform().position(), {r, r * (p.kind == 1 ? 1.5f : 1.0f)}, p.yaw);
        taken.push_back({p.at, r + 2});
    }
    trees(scene, taken);
}

}  // namespace village_props
