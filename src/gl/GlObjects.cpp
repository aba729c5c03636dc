/*
 * Deleters that give one GL name back, used as CGlName's template argument, and makers that
 * generate a name, bind it and wrap it so that its holder deletes it.
 */
#include "gl/GlObjects.h"

#include "gl/GlCore.h"

namespace vexlan {

void DeleteGlBuffer(uint32_t name) {
    glDeleteBuffers(1, &name);
}

void DeleteGlVertexArray(uint32_t name) {
    glDeleteVertexArrays(1, &name);
}

void DeleteGlProgram(uint32_t name) {
    glDeleteProgram(name);
}

void DeleteGlFramebuffer(uint32_t name) {
    glDeleteFramebuffers(1, &name);
}

void DeleteGlRenderbuffer(uint32_t name) {
    glDeleteRenderbuffers(1, &name);
}

CGlBuffer MakeStaticBuffer(uint32_t target, const void* data, size_t size) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    // A zero size passes no data pointer and makes an empty buffer.
    glBufferData(target, static_cast<GLsizeiptr>(size), size > 0 ? data : nullptr, GL_STATIC_DRAW);
    return CGlBuffer(name);
}

CGlVertexArray MakeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    // Left bound, so that the buffers and attribute pointers set next are recorded in it.
    glBindVertexArray(name);
    return CGlVertexArray(name);
}

} // namespace vexlan
