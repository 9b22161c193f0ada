#pragma once
#include <memory>

#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/scene/Component.hpp"

namespace ef {

// Draws `mesh` with `material` at its object's transform while the component is enabled and
// the object active. Skinned models are plain MeshRenderers; skins are materials. Renderers
// sharing one mesh and one material are drawn together in one instanced call.
class MeshRenderer : public ComponentOf<MeshRenderer> {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<const Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    // Level of detail: beyond `farDistance` (as it looks through the camera's lens, so the
    // scope brings the near mesh back) `farMesh` is drawn instead. Null for none.
    std::shared_ptr<const Mesh> farMesh;
    float farDistance = 0;
    // Beyond this (measured the same way) nothing is drawn: for faint things that shrink to
    // less than a pixel long before they leave the view, like the soft shade under a tree.
    // 0 for always.
    float drawDistance = 0;
};

using SkinnedMeshRenderer = MeshRenderer;

}  // namespace ef
