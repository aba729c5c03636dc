#pragma once

#include "textures/TextureUploader.h"

namespace vexlan {

// Textures in the current OpenGL context: RGBA8 from BGRA bytes, repeat wrap, linear filters.
// DXT bitmaps go up as stored, with their mipmaps, when the driver offers S3TC, and BC7 ones when
// it offers BPTC: a quarter to an eighth of the memory and no decoding (the pictures differ only
// by the decoders' rounding).
class CGlTextureUploader : public ITextureUploader {
public:
    // `blocks` false: every bitmap is decoded, whatever the driver offers.
    explicit CGlTextureUploader(bool blocks = true) : blocks_(blocks) {}

    std::vector<uint32_t> GenerateNames(size_t count) override;
    void DeleteNames(const std::vector<uint32_t>& names) override;
    void Bind(uint32_t name) override;
    void Upload(int width, int height, const uint32_t* pixels) override;
    bool TakesBlocks(int format) override;
    void UploadBlocks(int format, const std::vector<BlockLevel>& levels) override;

private:
    bool blocks_;
};

} // namespace vexlan
