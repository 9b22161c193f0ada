/*
 * Builds triangle meshes and gives each its own id. The static shape functions pack their
 * arguments into a key, and cached() returns the stored mesh for that key or runs the matching
 * maker once. The makers and MeshBuilder share flatQuad() and flatTriangle(), which append
 * vertices and the indices that refer to them. MeshBuilder gathers transformed parts in one
 * working mesh and hands out copies of it.
 */
#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>
#include <tuple>

namespace ef {

namespace {
// Atomic, so meshes made on different threads get different ids.
std::atomic<std::uint64_t> gNextId{1};

// Builders are called per object by scene code: the same shape comes back as the same mesh,
// so the renderer can draw all of them in one instanced call.
using Key = std::tuple<int, float, float, float, int, float, float, float, float>;
// Keys match exactly, so radius 1 and radius 1.001 are two meshes. The map owns a reference to
// each, so they live until the program ends. The lock is held while make runs: two threads asking
// for one shape get the same mesh, but a maker must not call cached() itself, as the mutex is not
// recursive.
std::shared_ptr<const Mesh> cached(const Key& key, Mesh (*make)(const Key&)) {
    static std::mutex m;
    static std::map<Key, std::shared_ptr<const Mesh>> cache;
    std::lock_guard lock(m);
    auto& slot = cache[key];
    if (!slot) slot = std::make_shared<const Mesh>(make(key));
    return slot;
}
Color keyColor(const Key& k) { return {std::get<5>(k), std::get<6>(k), std::get<7>(k), std::get<8>(k)}; }

void pushVertex(Mesh& m, const Vector3& p, const Vector3& n, Color c, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(c);
    m.uvs.push_back(uv);
}

// The normal comes from a, b and c alone, so d should lie in their plane. Each face has its own
// four vertices, which keeps the edges between faces hard.
void flatQuad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Color col) {
    const Vector3 n = Math::normalizeSafe(glm::cross(b - a, c - a));
    // Taken before the vertices are pushed, so the indices start at this face's first one: the
    // second quad of a mesh has base 4 and indices 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    pushVertex(m, a, n, col, {0, 0});
    pushVertex(m, b, n, col, {0, 1});
    pushVertex(m, c, n, col, {1, 1});
    pushVertex(m, d, n, col, {1, 0});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void flatTriangle(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, Color col) {
    const Vector3 n = Math::normalizeSafe(glm::cross(b - a, c - a));
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    pushVertex(m, a, n, col, {0, 0});
    pushVertex(m, b, n, col, {0, 1});
    pushVertex(m, c, n, col, {1, 1});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

Mesh makeBox(const Key& k) {
    Mesh m;
    m.name = "box";
    const Vector3 h{std::get<1>(k) * 0.5f, std::get<2>(k) * 0.5f, std::get<3>(k) * 0.5f};
    const Color c = keyColor(k);
    auto P = [&](float x, float y, float z) { return Vector3(x * h.x, y * h.y, z * h.z); };
    // The corner order sets which way a face looks. Here, in half sizes, b - a is (0, 2, 0) and c
    // - a is (2, 2, 0), whose cross product (0, 0, -4) points out along -Z.
    flatQuad(m, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), c);  // -Z
    flatQuad(m, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), c);      // +Z
    flatQuad(m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), c);  // -X
    flatQuad(m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), c);      // +X
    flatQuad(m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), c);      // +Y
    flatQuad(m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), c);  // -Y
    return m;
}

Mesh makeSphere(const Key& k) {
    Mesh m;
    m.name = "sphere";
    const float r = std::get<1>(k);
    const int seg = std::max(3, std::get<4>(k));
    // 12 segments give 6 rings, so 7 rows of 13 vertices: 91 in all.
    const int rings = std::max(2, seg / 2);
    const Color c = keyColor(k);
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / rings;
        const float phi = v * Math::kPi;  // from the top
        // Runs to seg inclusive: the last column repeats the first one's positions but has u = 1
        // instead of 0, so a texture does not run backwards across the seam.
        for (int j = 0; j <= seg; ++j) {
            const float u = static_cast<float>(j) / seg;
            const float th = u * 2 * Math::kPi;
            const Vector3 n{std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th)};
            pushVertex(m, n * r, n, c, {u, 1 - v});
        }
    }
    const int row = seg + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            const auto a = static_cast<std::uint32_t>(i * row + j);
            const auto b = a + 1;
            const auto d = static_cast<std::uint32_t>((i + 1) * row + j);
            const auto e = d + 1;
            // At the top pole a and b are the same point, and at the bottom d and e are, so the
            // triangle that would have no area is skipped in those rows. 12 segments leave 120
            // triangles.
            if (i > 0) m.indices.insert(m.indices.end(), {a, d, b});
            if (i < rings - 1) m.indices.insert(m.indices.end(), {b, d, e});
        }
    return m;
}

Mesh makeRound(const Key& k, bool cone) {
    Mesh m;
    m.name = cone ? "cone" : "cylinder";
    const float r = std::get<1>(k);
    const float hgt = std::get<2>(k);
    const int seg = std::max(3, std::get<4>(k));
    const Color c = keyColor(k);
    auto rim = [&](int j, float y) {
        const float th = 2 * Math::kPi * static_cast<float>(j) / seg;
        return Vector3(std::sin(th) * r, y, std::cos(th) * r);
    };
    const Vector3 top{0, hgt, 0};
    const Vector3 bottom{0, 0, 0};
    // Each segment adds its own slice of side and caps, with no vertices shared. A cylinder slice
    // has 10 vertices and 4 triangles; a cone slice has 6 and 2, as it needs no top cap.
    for (int j = 0; j < seg; ++j) {
        const Vector3 a0 = rim(j, 0), a1 = rim(j + 1, 0);
        if (cone) {
            flatTriangle(m, a1, top, a0, c);
        } else {
            flatQuad(m, a1, rim(j + 1, hgt), rim(j, hgt), a0, c);
            flatTriangle(m, top, rim(j, hgt), rim(j + 1, hgt), c);
        }
        flatTriangle(m, bottom, a1, a0, c);
    }
    return m;
}

// cached() takes a plain function of the key, so the cone flag is bound by these two wrappers.
Mesh makeCylinder(const Key& k) { return makeRound(k, false); }
Mesh makeCone(const Key& k) { return makeRound(k, true); }

Mesh makePlane(const Key& k) {
    Mesh m;
    m.name = "plane";
    const float w = std::get<1>(k) * 0.5f, d = std::get<2>(k) * 0.5f;
    flatQuad(m, {-w, 0, -d}, {-w, 0, d}, {w, 0, d}, {w, 0, -d}, keyColor(k));
    return m;
}

Mesh makeQuad(const Key& k) {
    Mesh m;
    m.name = "quad";
    const float w = std::get<1>(k) * 0.5f, h = std::get<2>(k) * 0.5f;
    flatQuad(m, {-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, keyColor(k));
    return m;
}

// The kind keeps shapes with equal numbers apart, such as a plane and a quad of the same size, so
// each maker needs its own. The segment count is stored as given: spheres asked for with 1 and 3
// segments look the same but are cached separately.
Key key(int kind, float a, float b, float c, int seg, Color col) {
    return {kind, a, b, c, seg, col.r, col.g, col.b, col.a};
}
}  // namespace

Mesh::Mesh() : id_(gNextId++) {}
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      id_(gNextId++) {}
// Takes a new id because the contents change, so whatever was stored under the old id is not taken
// for the new data. Assigning a mesh to itself keeps its id.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    id_ = gNextId++;
    return *this;
}

Vector3 Mesh::boundsMin() const {
    if (positions.empty()) return Vector3(0);
    // Starts from a real vertex, not zero, so a mesh away from the origin does not get bounds
    // stretched to include it. The search runs over all positions at each call.
    Vector3 r = positions[0];
    for (const auto& p : positions) r = glm::min(r, p);
    return r;
}

Vector3 Mesh::boundsMax() const {
    if (positions.empty()) return Vector3(0);
    Vector3 r = positions[0];
    for (const auto& p : positions) r = glm::max(r, p);
    return r;
}

// An array counts as missing when its length differs from the positions'. Normals are then rebuilt
// from scratch, while colours and uvs keep the entries they have and are only padded or cut.
void Mesh::completeAttributes() {
    const std::size_t n = positions.size();
    if (normals.size() != n) {
        normals.assign(n, Vector3(0));
        // Written as i + 2 < size so that an empty list cannot wrap below zero; with 7 indices,
        // two triangles are read and the last index is ignored.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            // Left unnormalised: its length is twice the triangle's area, so at a shared vertex
            // larger triangles weigh more in the summed normal.
            const Vector3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += f;
            normals[b] += f;
            normals[c] += f;
        }
        for (auto& v : normals) v = Math::normalizeSafe(v);
    }
    if (colors.size() != n) colors.resize(n, Color{});
    if (uvs.size() != n) uvs.resize(n, Vector2(0));
}

std::shared_ptr<const Mesh> Mesh::box(const Vector3& size, Color color) {
    return cached(key(0, size.x, size.y, size.z, 0, color), makeBox);
}
std::shared_ptr<const Mesh> Mesh::sphere(float radius, int segments, Color color) {
    return cached(key(1, radius, 0, 0, segments, color), makeSphere);
}
std::shared_ptr<const Mesh> Mesh::cylinder(float radius, float height, int segments, Color color) {
    return cached(key(2, radius, height, 0, segments, color), makeCylinder);
}
std::shared_ptr<const Mesh> Mesh::cone(float radius, float height, int segments, Color color) {
    return cached(key(3, radius, height, 0, segments, color), makeCone);
}
std::shared_ptr<const Mesh> Mesh::plane(float width, float depth, Color color) {
    return cached(key(4, width, depth, 0, 0, color), makePlane);
}
std::shared_ptr<const Mesh> Mesh::quad(float width, float height, Color color) {
    return cached(key(5, width, height, 0, 0, color), makeQuad);
}

MeshBuilder& MeshBuilder::add(const Mesh& part, const Matrix4& transform, Color color) {
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2 turns
    // the slope (1, -1, 0) into (2, -1, 0) and its normal (1, 1, 0) into (0.5, 1, 0), still at
    // right angles. The transform must not flatten an axis, or it has no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding inside out: swap it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    const std::size_t n = part.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
        mesh_.positions.push_back(Vector3(transform * Vector4(part.positions[i], 1)));
        // Parts with short attribute arrays are filled in here, so the arrays of the joined mesh
        // stay equally long.
        const Vector3 nrm = i < part.normals.size() ? part.normals[i] : Vector3(0, 1, 0);
        mesh_.normals.push_back(Math::normalizeSafe(normalMatrix * nrm));
        const Color pc = i < part.colors.size() ? part.colors[i] : Color{};
        mesh_.colors.push_back({pc.r * color.r, pc.g * color.g, pc.b * color.b, pc.a * color.a});
        mesh_.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vector2(0));
    }
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        // An index beyond the part's own vertices would, once base is added, point into another
        // part, so its triangle is dropped.
        if (a >= n || b >= n || c >= n) continue;
        if (mirrored) {
            mesh_.indices.insert(mesh_.indices.end(), {base + a, base + c, base + b});
        } else {
            mesh_.indices.insert(mesh_.indices.end(), {base + a, base + b, base + c});
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::add(const Mesh& part, const Vector3& position, const Quaternion& rotation,
                              const Vector3& scale, Color color) {
    Matrix4 t =
        glm::translate(Matrix4(1), position) * glm::mat4_cast(rotation) * glm::scale(Matrix4(1), scale);
    return add(part, t, color);
}

MeshBuilder& MeshBuilder::triangle(const Vector3& a, const Vector3& b, const Vector3& c, Color color) {
    flatTriangle(mesh_, a, b, c, color);
    return *this;
}

MeshBuilder& MeshBuilder::quadFace(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                                   Color color) {
    flatQuad(mesh_, a, b, c, d, color);
    return *this;
}

std::shared_ptr<const Mesh> MeshBuilder::build(std::string name) const {
    // A copy with its own id, so the builder can go on adding parts without changing meshes
    // already handed out.
    auto m = std::make_shared<Mesh>(mesh_);
    if (!name.empty()) m->name = std::move(name);
    return m;
}

}  // namespace ef
