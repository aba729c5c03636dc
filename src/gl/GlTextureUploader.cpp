#include "gl/GlTextureUploader.h"

#include <cstring>

#include "gl/GlCore.h"
#include "textures/BitmapDecoder.h"

namespace vexlan {

namespace {

// Repeat wrap and linear filters, for decoded and stored textures alike: the pictures are those
// of level 0 (the stored mipmaps are kept, not sampled).
void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// The S3TC formats (EXT_texture_compression_s3tc, not part of the core profile's headers).
constexpr GLenum kCompressedDxt1 = 0x83F1, kCompressedDxt3 = 0x83F2, kCompressedDxt5 = 0x83F3;
constexpr GLenum kCompressedBptc = 0x8E8C; // BPTC (BC7), core since OpenGL 4.2

bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

} // namespace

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
    SetSampling();
}

bool CGlTextureUploader::TakesBlocks(int format) {
    if (format == bitmapformat::kBc7)
        return blocks_ && HasExtension("GL_ARB_texture_compression_bptc");
    return blocks_ && HasExtension("GL_EXT_texture_compression_s3tc");
}

void CGlTextureUploader::UploadBlocks(int format, const std::vector<BlockLevel>& levels) {
    // DXT1 keeps its transparent colour (index 3 of a three-colour block), as the decoder does.
    const GLenum internal = format == bitmapformat::kDxt1   ? kCompressedDxt1
                            : format == bitmapformat::kDxt3 ? kCompressedDxt3
                            : format == bitmapformat::kBc7  ? kCompressedBptc
                                                            : kCompressedDxt5;
    for (size_t level = 0; level < levels.size(); ++level) {
        const BlockLevel& stored = levels[level];
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internal, stored.width,
                               stored.height, 0, static_cast<GLsizei>(stored.size), stored.data);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                    static_cast<GLint>(levels.empty() ? 0 : levels.size() - 1));
    SetSampling();
}

} // namespace vexlan
