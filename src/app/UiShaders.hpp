#pragma once

// The interface's one shader: textured quads (glyphs, sprites) and distance-shaped ones
// (skinned panels, their soft shadows, code-drawn icons, the scope lens), one quad per element.
// Written to the subset GL 3.3 core and GLES 3.0 share.
namespace ui_shaders {

extern const char* const kVertex;
extern const char* const kFragment;

// What a vertex's shape kind asks of the fragment shader.
enum Kind : int { Textured = 0, Panel = 1, Shadow = 2, Scope = 3, IconBase = 10 };

// Points the bound vertex array's attributes at UiBatcher::Vertex records in the bound buffer.
void describeVertex();

}  // namespace ui_shaders
