/*
 * Compiles a vertex and a fragment shader with a shared version line and defines in front, binds
 * the fixed attribute slots by name and links them. A failure adds GL's info log to `log_` and
 * leaves `program_` empty, so Use binds program 0 and every uniform lookup gives -1. Uniform
 * locations are looked up once per name and cached, misses included.
 */
#include "gl/GlslProgram.h"

#include <vector>

#include "gl/GlCore.h"

namespace vexlan {

namespace {

constexpr const char* kVersion = "#version 330 core\n";

// The version line must come first in GLSL, then the defines, so the body can test them; on
// failure the log is added and 0 is returned.
GLuint Compile(GLenum kind, const std::string& defines, const char* source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {kVersion, defines.c_str(), source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length may be 0; at least one byte keeps text.data() a string to append.
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log += text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

CGlslProgram::CGlslProgram(const char* vertex, const char* fragment, const std::string& defines) {
    const GLuint v = Compile(GL_VERTEX_SHADER, defines, vertex, log_);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fragment, log_);
    // GL ignores a zero shader name, so both are deleted whichever one failed.
    if (v == 0 || f == 0) {
        glDeleteShader(v);
        glDeleteShader(f);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    // Attribute locations bound before linking take effect at the link; these are the slots the
    // geometry's attribute pointers use.
    glBindAttribLocation(program, kPositionSlot, "aPosition");
    glBindAttribLocation(program, kTexCoordSlot, "aTexCoord");
    glBindAttribLocation(program, kLightmapCoordSlot, "aLightmapCoord");
    glBindAttribLocation(program, kFaceSlot, "aFace");
    glBindAttribLocation(program, kWorldSlot, "aWorld");
    glBindAttribLocation(program, kInstanceColourSlot, "aInstanceColour");
    glBindAttribLocation(program, kInstanceShadesSlot, "aInstanceShades");
    glLinkProgram(program);
    // The shaders stay attached to the program, so GL frees them along with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log_ += text.data();
        glDeleteProgram(program);
        return;
    }
    program_ = CGlProgramName(program);
}

void CGlslProgram::Use() const {
    glUseProgram(program_.Get());
}

int CGlslProgram::Uniform(const char* name) const {
    const auto found = uniforms_.find(name);
    if (found != uniforms_.end())
        return found->second;
    // An empty program gives -1 without asking GL; GL also gives -1 for a name the program does
    // not use, and a glUniform call at -1 does nothing.
    const int location = program_ ? glGetUniformLocation(program_.Get(), name) : -1;
    uniforms_.emplace(name, location);
    return location;
}

// Each Set changes the program in use, so Use must come first; the matrix goes as stored, not
// transposed.
void CGlslProgram::Set(const char* name, const Matrix4& value) const {
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, value.data());
}

void CGlslProgram::Set(const char* name, Vector3 value) const {
    glUniform3f(Uniform(name), value.x, value.y, value.z);
}

void CGlslProgram::Set(const char* name, float x, float y) const {
    glUniform2f(Uniform(name), x, y);
}

void CGlslProgram::Set(const char* name, float value) const {
    glUniform1f(Uniform(name), value);
}

void CGlslProgram::Set(const char* name, int value) const {
    glUniform1i(Uniform(name), value);
}

void CGlslProgram::Set(const char* name, float x, float y, float z, float w) const {
    glUniform4f(Uniform(name), x, y, z, w);
}

} // namespace vexlan
