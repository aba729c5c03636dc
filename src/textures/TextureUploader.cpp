/*
 * Gives names 1 to count, so each name is distinct and never 0.
 */
#include "textures/TextureUploader.h"

namespace vexlan {

std::vector<uint32_t> CNoTextureUploader::GenerateNames(size_t count) {
    std::vector<uint32_t> names(count);
    for (size_t i = 0; i < count; ++i)
        names[i] = static_cast<uint32_t>(i + 1);
    return names;
}

} // namespace vexlan
