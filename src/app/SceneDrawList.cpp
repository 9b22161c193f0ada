/*
 * Gathers what a scene can draw and sorts it out for each camera. collect walks the active objects
 * once and fills three lists of renderers, lights and emitters with their world positions;
 * buildFor and particlesFor then read those lists for one camera each, so collect must run first
 * and again whenever the scene moves. The lists point at components they do not own, which must
 * outlive their use. buildFor drops what the camera cannot see, gathers equal mesh and material
 * pairs into groups, picks the lights and asks findFloor which opaque group, if any, has nothing
 * visible beneath it.
 */
#include "app/SceneDrawList.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/engine/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ColorSpace.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/SceneObject.hpp"

namespace {
// The standard library has no hash for pairs. Multiplying one half by 31 keeps the two from being
// mixed in the same way.
struct PairHash {
    std::size_t operator()(const std::pair<std::uint64_t, const ef::Material*>& p) const {
        return std::hash<std::uint64_t>()(p.first) ^ (std::hash<const void*>()(p.second) * 31);
    }
};

// The view volume's six planes (normal points inward) from a clip-from-world matrix.
std::array<ef::Vector4, 6> frustumPlanes(const ef::Matrix4& m) {
    // glm indexes a matrix by column, so the transpose makes t[0] to t[3] the rows. A point is
    // inside when its clip x, y and z each lie from -w to w, and each row sum or difference below
    // states one of those six limits.
    const ef::Matrix4 t = glm::transpose(m);
    std::array<ef::Vector4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                    t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // With unit normals the dot product in sphereInView is a distance in world units, which it
    // must be to compare with a radius.
    for (auto& v : p) v /= glm::length(ef::Vector3(v));
    return p;
}

// Whether a sphere reaches into the view volume (or may: near a corner it can lie just outside).
bool sphereInView(const std::array<ef::Vector4, 6>& planes, const ef::Vector3& centre, float radius) {
    // Being wholly behind one plane is enough to reject. With radius 2, a centre 3 units outside a
    // plane is dropped and one 1.5 units outside is kept.
    for (const auto& p : planes)
        if (glm::dot(ef::Vector3(p), centre) + p.w < -radius) return false;
    return true;
}
}  // namespace

const std::pair<ef::Vector3, ef::Vector3>& SceneDrawList::boundsOf(const ef::Mesh& mesh) {
    // Bounds are read once per mesh id, so a mesh that changes shape while keeping its id would go
    // on using the old ones.
    auto it = bounds_.find(mesh.id());
    if (it != bounds_.end()) return it->second;
    // Clearing ends references handed out earlier, so a caller must be done with one result before
    // asking for the next.
    if (bounds_.size() > 4096) bounds_.clear();  // meshes made and dropped over a long run
    return bounds_.emplace(mesh.id(), std::make_pair(mesh.boundsMin(), mesh.boundsMax())).first->second;
}

void SceneDrawList::collect(ef::Engine& engine) {
    items_.clear();
    lights_.clear();
    emitters_.clear();
    engine.forEachActiveObject([&](ef::SceneObject& o) {
        if (!o.activeInHierarchy() || o.destroyRequested()) return;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* r = dynamic_cast<const ef::MeshRenderer*>(c.get())) {
                if (!r->mesh || !r->material || r->mesh->positions.empty()) continue;
                Item it{r, o.layer, o.transform().localToWorld(), {}, 0};
                const auto& [lo, hi] = boundsOf(*r->mesh);
                // The middle of the local box, carried into the world.
                it.center = ef::Vector3(it.model * ef::Vector4((lo + hi) * 0.5f, 1));
                // The length of each of the first three columns is the scale along that local
                // axis.
                const float sx = glm::length(ef::Vector3(it.model[0]));
                const float sy = glm::length(ef::Vector3(it.model[1]));
                const float sz = glm::length(ef::Vector3(it.model[2]));
                // Half the box's diagonal times the largest scale covers the box under any
                // rotation. A 2 by 2 by 2 box scaled by (1, 3, 1) gets 1.73 * 3, about 5.2.
                it.radius = glm::length(hi - lo) * 0.5f * std::max({sx, sy, sz});
                // Height range of the world box: each axis adds its smaller and larger end.
                it.bottom = it.top = it.model[3].y;
                for (int a = 0; a < 3; ++a) {
                    // A negative factor swaps the ends: with -2 and a local range of -1 to 3, the
                    // products are 2 and -6, so bottom takes -6 and top takes 2.
                    const float l = it.model[a].y * lo[a], h = it.model[a].y * hi[a];
                    it.bottom += std::min(l, h);
                    it.top += std::max(l, h);
                }
                // Level means flat in local y, with the local x and z axes horizontal in the
                // world, so the whole surface lies at one height. The tolerances grow with the
                // mesh and its scale.
                it.level = hi.y - lo.y <= 1e-5f * std::max(1.0f, glm::length(hi - lo)) &&
                           std::abs(it.model[0].y) <= 1e-5f * sx && std::abs(it.model[2].y) <= 1e-5f * sz;
                items_.push_back(it);
            } else if (auto* e = dynamic_cast<const ef::ParticleEmitter*>(c.get())) {
                if (e->particleCount() > 0) {
                    // The lowest edge of the lowest particle, which findFloor compares with the
                    // floor's height.
                    float bottom = std::numeric_limits<float>::max();
                    for (const ef::Particle& p : e->particles())
                        bottom = std::min(bottom, e->worldPosition(p).y - e->sizeOf(p) * 0.5f);
                    emitters_.push_back({e, o.layer, o.transform().position(), bottom});
                }
            } else if (auto* l = dynamic_cast<const ef::Light*>(c.get())) {
                lights_.push_back({l, o.layer, o.transform().position(), o.transform().forward()});
            }
        }
    });
}

void SceneDrawList::buildFor(const ef::Camera& camera, float aspect, View& out) const {
    out.opaque.clear();
    out.transparent.clear();
    out.directional.clear();
    out.points.clear();
    const ef::Matrix4 viewProj = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    const auto planes = frustumPlanes(viewProj);
    const ef::Vector3 eye = camera.transform().position();
    // Distances as they look: a zoomed lens brings things nearer.
    const float lens =
        std::tan(camera.fieldOfView * 0.5f * ef::Math::kDeg2Rad) / std::tan(30 * ef::Math::kDeg2Rad);

    // Holds positions in groups rather than pointers, since groups moves its elements as it grows.
    std::unordered_map<std::pair<std::uint64_t, const ef::Material*>, std::size_t, PairHash> index;
    std::vector<const Item*> shown;  // in the view
    std::vector<Group> groups;
    std::vector<bool> isTransparent;
    for (const Item& it : items_) {
        if (!camera.showsLayer(it.layer)) continue;
        if (!sphereInView(planes, it.center, it.radius)) continue;
        const float d = glm::length(it.center - eye);
        const ef::MeshRenderer& r = *it.renderer;
        // A drawDistance of 0 or less means no limit. A 30 degree field of view gives a lens of
        // about 0.46, so a limit of 50 reaches to about 108 units; at 60 degrees lens is 1.
        if (r.drawDistance > 0 && d * lens > r.drawDistance) continue;
        shown.push_back(&it);
        const std::shared_ptr<const ef::Mesh>& mesh =
            r.farMesh && d * lens > r.farDistance ? r.farMesh : r.mesh;
        const auto key = std::make_pair(mesh->id(), r.material.get());
        // emplace leaves an existing key alone, so the new index is stored only when a group is
        // about to be added at that place.
        auto [pos, fresh] = index.emplace(key, groups.size());
        if (fresh) {
            groups.push_back({mesh, it.renderer->material, {}, d});
            isTransparent.push_back(it.renderer->material->transparent ||
                                    it.renderer->material->color.a < 0.999f);
        }
        Group& g = groups[pos->second];
        g.models.push_back(it.model);
        // The group sorts by its nearest instance.
        g.distance = std::min(g.distance, d);
    }
    for (std::size_t i = 0; i < groups.size(); ++i)
        (isTransparent[i] ? out.transparent : out.opaque).push_back(std::move(groups[i]));
    // Near groups come first, so a depth test can reject hidden surfaces behind them.
    std::sort(out.opaque.begin(), out.opaque.end(),
              [](const Group& a, const Group& b) { return a.distance < b.distance; });
    // Must follow the opaque sort, because out.floor is an index into that list.
    findFloor(camera, shown, out);
    // Blending needs the far surfaces drawn before the near ones.
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const Group& a, const Group& b) { return a.distance > b.distance; });
    // Inside a transparent group, far instances first too.
    for (Group& g : out.transparent)
        std::sort(g.models.begin(), g.models.end(), [&](const ef::Matrix4& a, const ef::Matrix4& b) {
            return glm::length(ef::Vector3(a[3]) - eye) > glm::length(ef::Vector3(b[3]) - eye);
        });

    // Lights: the brightest directional ones, and the point lights that matter most here.
    // A point light lights nothing past its range: one whose reach lies wholly outside the
    // view lights nothing the camera sees, and would only cost every lit pixel its loop.
    std::vector<const LightItem*> dirs, points;
    for (const LightItem& l : lights_) {
        if (l.light->type == ef::LightType::Directional) {
            dirs.push_back(&l);
        } else if (sphereInView(planes, l.position, std::max(0.01f, l.light->range))) {
            points.push_back(&l);
        }
    }
    std::sort(dirs.begin(), dirs.end(),
              [](auto* a, auto* b) { return a->light->intensity > b->light->intensity; });
    // Intensity fades in a straight line to 0 at four times the range: intensity 2 and range 10
    // seen from 20 units away weigh 2 * (1 - 20 / 40) = 1.
    auto weight = [&](const LightItem* l) {
        const float d = glm::length(l->position - eye);
        return l->light->intensity * std::max(0.0f, 1.0f - d / std::max(1e-3f, l->light->range * 4));
    };
    std::sort(points.begin(), points.end(), [&](auto* a, auto* b) { return weight(a) > weight(b); });
    for (std::size_t i = 0; i < dirs.size() && i < kMaxDirectional; ++i) {
        const ef::Light& l = *dirs[i]->light;
        out.directional.push_back({dirs[i]->forward, ef::linearOf(l.color) * l.intensity});
    }
    // A scene with no directional light gets the settings' sun, unless its colour times intensity
    // comes to black.
    if (out.directional.empty()) {
        const ef::RenderSettings& rs = ef::RenderSettings::current();
        const ef::Vector3 c = ef::linearOf(rs.fallbackSunColor) * rs.fallbackSunIntensity;
        if (c != ef::Vector3(0))
            out.directional.push_back({ef::Math::normalizeSafe(rs.fallbackSunDirection), c});
    }
    for (std::size_t i = 0; i < points.size() && i < kMaxPoint; ++i) {
        const ef::Light& l = *points[i]->light;
        out.points.push_back(
            {points[i]->position, std::max(0.01f, l.range), ef::linearOf(l.color) * l.intensity});
    }
}

void SceneDrawList::findFloor(const ef::Camera& camera, const std::vector<const Item*>& shown,
                              View& out) const {
    out.floor = -1;
    // The lowest level item in the view. Only what the view shows can show through it.
    const Item* floor = nullptr;
    // Every level item has top equal to its height, so the smallest top is the lowest surface.
    for (const Item* it : shown)
        if (it->level && (!floor || it->top < floor->top)) floor = it;
    // A camera level with the floor or under it does not look down on it, so no floor is named.
    if (!floor || camera.transform().position().y <= floor->top) return;
    // Things resting on it may dip a little below (rounding, a walker's step): too thin to see.
    const float y = floor->top - kFloorSlack;
    for (const Item* it : shown)
        if (it != floor && it->bottom < y) return;
    // Emitters are tested by layer alone, not against the view, so one out of sight can still rule
    // the floor out.
    for (const EmitterItem& e : emitters_)
        if (camera.showsLayer(e.layer) && e.bottom < y) return;
    const auto key = std::make_pair(floor->renderer->mesh->id(), floor->renderer->material.get());
    // The floor must be the only instance in its group. One that is transparent, or drawn with a
    // far mesh of another id, finds no match and leaves -1.
    for (std::size_t i = 0; i < out.opaque.size(); ++i) {
        const Group& g = out.opaque[i];
        if (g.mesh->id() == key.first && g.material.get() == key.second && g.models.size() == 1)
            out.floor = static_cast<int>(i);
    }
}

// Appends eight floats per particle to out without clearing it: position, size, colour and signed
// alpha.
void SceneDrawList::particlesFor(const ef::Camera& camera, std::vector<float>& out) const {
    const ef::Vector3 eye = camera.transform().position();
    std::vector<const EmitterItem*>& shown = shownEmitters_;  // kept, so a frame allocates nothing
    shown.clear();
    for (const EmitterItem& e : emitters_)
        if (camera.showsLayer(e.layer)) shown.push_back(&e);
    // Emitters are ordered by their own positions, far to near; particles within one keep the
    // emitter's order.
    std::sort(shown.begin(), shown.end(), [&](const EmitterItem* a, const EmitterItem* b) {
        return glm::length(a->position - eye) > glm::length(b->position - eye);
    });
    for (const EmitterItem* e : shown) {
        for (const ef::Particle& p : e->emitter->particles()) {
            const ef::Color color = e->emitter->colorOf(p);
            const float size = e->emitter->sizeOf(p);
            // Dropping nearly clear particles also keeps alpha away from 0, where its sign could
            // not mark an additive one.
            if (color.a <= 0.004f || size <= 0) continue;
            const ef::Vector3 w = e->emitter->worldPosition(p);
            // An additive particle is told by its alpha's sign.
            const float alpha = e->emitter->additive ? -color.a : color.a;
            out.insert(out.end(), {w.x, w.y, w.z, size, color.r, color.g, color.b, alpha});
        }
    }
}
