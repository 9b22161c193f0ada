#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.hpp"
#include "platform/render/Sprite.hpp"

namespace ef {

// How a mesh looks. Shared and mutable: changing a field changes every renderer using it;
// giving a renderer another material (a dragon skin) changes that renderer only.
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};                // multiplied with the mesh's vertex colours
    Color emission{0, 0, 0, 1};             // added after lighting (glowing eyes, fire)
    std::shared_ptr<const Sprite> texture;  // optional; sampled with the mesh uvs
    bool unlit = false;                     // ignores lights (still fogged)
    bool transparent = false;               // blended with color.a, drawn after opaque meshes
    bool doubleSided = false;               // no back-face culling (thin wings, flags)
    // Sun and sky light taken at the vertices, not per pixel: for broad, gently curved
    // surfaces (the ground), where the two look alike and the pixels are many.
    bool vertexLight = false;
    // Wind: vertices move by about this many units per (height above the base / 10)^2, so a
    // tree's trunk stays put and its crown sways. Costs the simulation nothing.
    float sway = 0;
    // Textured: the texture's alpha is also read this many times across it as fine grain
    // that shades the colour (ground up close). 0 for none.
    float detail = 0;

    static std::shared_ptr<Material> make(std::string name, Color color) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->color = color;
        return m;
    }
};

}  // namespace ef
