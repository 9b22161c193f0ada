#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace ef {

// Triangle mesh data, shared as shared_ptr<const Mesh>. Triangles wind so that the plain cross
// product (b - a) x (c - a) points out of the surface. The renderer uploads a mesh the first
// time it sees it: build it completely before handing it to a MeshRenderer.
class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position
    std::vector<Color> colors;     // one per position (multiplied with the material colour)
    std::vector<Vector2> uvs;      // one per position
    std::vector<std::uint32_t> indices;

    // A number unique to this mesh for the run (copies get their own).
    std::uint64_t id() const { return id_; }
    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
    // Fills missing normals (flat, per triangle), colours (white) and uvs (zero).
    void completeAttributes();

    // Builders, centred on the origin unless said otherwise; flat-shaded faces.
    static std::shared_ptr<const Mesh> box(const Vector3& size, Color color = {});
    static std::shared_ptr<const Mesh> sphere(float radius, int segments = 12, Color color = {});
    // Axis along Y, from y = 0 to y = height.
    static std::shared_ptr<const Mesh> cylinder(float radius, float height, int segments = 12,
                                                Color color = {});
    // Base at y = 0, tip at y = height.
    static std::shared_ptr<const Mesh> cone(float radius, float height, int segments = 12, Color color = {});
    // Lies in XZ facing +Y.
    static std::shared_ptr<const Mesh> plane(float width, float depth, Color color = {});
    // Lies in XY facing -Z (towards a camera looking along +Z).
    static std::shared_ptr<const Mesh> quad(float width = 1, float height = 1, Color color = {});

  private:
    std::uint64_t id_;
};

// Appends parts, each moved, turned, scaled and tinted, into one mesh: how the low-poly
// models (houses, dragons, the rifle) are put together.
class MeshBuilder {
  public:
    MeshBuilder& add(const Mesh& part, const Matrix4& transform, Color color = {});
    MeshBuilder& add(const Mesh& part, const Vector3& position, const Quaternion& rotation = Math::identity(),
                     const Vector3& scale = Vector3(1), Color color = {});
    MeshBuilder& add(const std::shared_ptr<const Mesh>& part, const Vector3& position,
                     const Quaternion& rotation = Math::identity(), const Vector3& scale = Vector3(1),
                     Color color = {}) {
        return add(*part, position, rotation, scale, color);
    }
    // One flat triangle / quad (corners in order around the face).
    MeshBuilder& triangle(const Vector3& a, const Vector3& b, const Vector3& c, Color color = {});
    MeshBuilder& quadFace(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          Color color = {});
    bool empty() const { return mesh_.positions.empty(); }
    std::shared_ptr<const Mesh> build(std::string name = {}) const;
    const Mesh& mesh() const { return mesh_; }

  private:
    Mesh mesh_;
};

}  // namespace ef
