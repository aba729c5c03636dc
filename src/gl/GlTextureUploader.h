#pragma once

#include "textures/TextureUploader.h"

namespace vexlan {

// Textures in the current OpenGL context: RGBA8 from BGRA bytes, repeat wrap, linear filters.
class CGlTextureUploader : public ITextureUploader {
public:
    std::vector<uint32_t> GenerateNames(size_t count) override;
    void DeleteNames(const std::vector<uint32_t>& names) override;
    void Bind(uint32_t name) override;
    void Upload(int width, int height, const uint32_t* pixels) override;
};

} // namespace vexlan
