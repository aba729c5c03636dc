#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlan {

// One level of a block-compressed (DXT, BC7) bitmap as it is stored: level 0 first, each level half
// the one before, its 4 x 4 blocks in rows.
struct BlockLevel {
    int width = 0;
    int height = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Where decoded bitmaps go: GL textures in the programs, nothing in tools without a context.
class ITextureUploader {
public:
    virtual ~ITextureUploader() = default;
    virtual std::vector<uint32_t> GenerateNames(size_t count) = 0;
    virtual void DeleteNames(const std::vector<uint32_t>& names) = 0;
    virtual void Bind(uint32_t name) = 0;
    // Uploads to level 0 of the bound texture: `pixels` are width x height words, bytes B, G, R, A.
    virtual void Upload(int width, int height, const uint32_t* pixels) = 0;
    // Whether bitmaps of block-compressed `format` (a bitmap format code: DXT1, DXT3 and DXT5
    // alike, or BC7) can go to the bound texture as they are stored, without being decoded first
    // (asked once per open, with the context current).
    virtual bool TakesBlocks(int /*format*/) { return false; }
    // Uploads the stored levels of a bitmap of block-compressed `format` to the bound texture;
    // only called when TakesBlocks(format) said so.
    virtual void UploadBlocks(int /*format*/, const std::vector<BlockLevel>& /*levels*/) {}
};

// For components used without any GL: names are numbers, nothing is uploaded.
class CNoTextureUploader : public ITextureUploader {
public:
    std::vector<uint32_t> GenerateNames(size_t count) override;
    void DeleteNames(const std::vector<uint32_t>&) override {}
    void Bind(uint32_t) override {}
    void Upload(int, int, const uint32_t*) override {}
};

} // namespace vexlan
