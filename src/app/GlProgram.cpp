/*
 * Compiles a vertex and a fragment stage behind one shared head, links them, and keeps the
 * program's id with a cache of uniform locations. A stage that fails comes back from compile() as
 * 0 with the driver's log in the error text, which build() turns into false. Building, look-ups
 * and destruction all need the GL context current.
 */
#include "app/GlProgram.hpp"

#include <vector>

namespace {
GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // GL's length counts the closing zero; at length 0 the single zeroed char still reads as
        // an empty string.
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertex, const char* fragment, bool gles, const std::string& defines) {
    // GLSL wants #version ahead of all other code, so the defines follow it.
    const std::string head =
        std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertex, error_);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragment, error_);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Detached, the compiled stages are freed now rather than with the program: a linked
    // program needs neither, and each holds the driver's whole intermediate form.
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error_ = log;
        glDeleteProgram(id_);
        // Back to 0, so the destructor does not delete the program again.
        id_ = 0;
        return false;
    }
    return true;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    // A name the program lacks is cached as -1, a location glUniform calls ignore.
    uniforms_.emplace(name, loc);
    return loc;
}
