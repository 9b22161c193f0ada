#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

// A linked GLSL program written to the subset GLSL 3.30 core and GLSL ES 3.00 share; the
// version line is chosen for the context.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `defines` is inserted after the version line ("#define TEXTURED\n").
    bool build(const char* vertex, const char* fragment, bool gles, const std::string& defines = {});
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }
    const std::string& error() const { return error_; }

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
    std::string error_;
};
