#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlan {

// Where decoded bitmaps go: GL textures in the programs, nothing in tools without a context.
class ITextureUploader {
public:
    virtual ~ITextureUploader() = default;
    virtual std::vector<uint32_t> GenerateNames(size_t count) = 0;
    virtual void DeleteNames(const std::vector<uint32_t>& names) = 0;
    virtual void Bind(uint32_t name) = 0;
    // Uploads to level 0 of the bound texture: `pixels` are width x height words, bytes B, G, R, A.
    virtual void Upload(int width, int height, const uint32_t* pixels) = 0;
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
