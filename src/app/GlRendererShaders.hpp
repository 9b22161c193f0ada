#pragma once

// The renderer's GLSL, written to the subset GLSL 3.30 core and GLSL ES 3.00 share (the
// version line and default precision come from GlProgram).
namespace shaders {
extern const char* const kLitVs;
extern const char* const kLitFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
}  // namespace shaders
