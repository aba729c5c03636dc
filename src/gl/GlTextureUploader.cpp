#include "gl/GlTextureUploader.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace vexlan {

std::vector<uint32_t> CGlTextureUploader::GenerateNames(size_t count) {
    std::vector<uint32_t> names(count);
    if (count > 0)
        glGenTextures(static_cast<GLsizei>(count), names.data());
    return names;
}

void CGlTextureUploader::DeleteNames(const std::vector<uint32_t>& names) {
    if (!names.empty())
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

void CGlTextureUploader::Bind(uint32_t name) {
    glBindTexture(GL_TEXTURE_2D, name);
}

void CGlTextureUploader::Upload(int width, int height, const uint32_t* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

} // namespace vexlan
