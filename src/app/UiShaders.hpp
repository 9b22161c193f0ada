#pragma once

// The interface's shader: textured quads (glyphs, sprites) and distance-shaped ones (skinned
// panels, their soft shadows, code-drawn icons, the scope lens), one quad per element. Built in
// three variants, so a panel's pixels never pay for the icons' or the lens's shapes (a software
// rasteriser runs every branch of a shader for every pixel). Written to the subset GL 3.3 core
// and GLES 3.0 share.
namespace ui_shaders {

extern const char* const kVertex;
extern const char* const kFragment;

// What a vertex's shape kind asks of the fragment shader.
enum Kind : int { Textured = 0, Panel = 1, Shadow = 2, Scope = 3, IconBase = 10 };

// The variants: each draws the plain kinds (textured, panel, shadow), and one of them also the
// icons, another the scope.
enum Variant : int { Plain = 0, Icons = 1, Lens = 2 };
constexpr int kVariants = 3;
extern const char* const kVariantDefines[kVariants];
constexpr Variant variantOf(float kind) {
    constexpr auto scope = static_cast<float>(Scope);
    return kind < scope - 0.5f ? Plain : kind < scope + 0.5f ? Lens : Icons;
}

// Points the bound vertex array's attributes at UiBatcher::Vertex records in the bound buffer.
void describeVertex();

}  // namespace ui_shaders
