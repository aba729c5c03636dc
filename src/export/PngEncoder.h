#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Progress.h"
#include "export/TextureImage.h"

namespace vexlan {

// The image as a PNG file's bytes; empty when it cannot be encoded. The program's one PNG
// writer: the glTF export's textures, vexlan-cli's pictures and the preview's Export PNG.
std::vector<uint8_t> EncodePng(const TextureImage& image);
// Writes the image to `path` as a PNG file, whole or not at all; false when it could not.
bool WritePngFile(const std::string& path, const TextureImage& image);

// Encodes every image on `threads` threads at once (0: one per core). Progress is reported on
// the calling thread, counting on from `doneBefore` of `total` steps.
std::vector<std::vector<uint8_t>> EncodePngs(const std::vector<TextureImage>& images, int threads,
                                             IProgress& progress, int doneBefore, int total);

} // namespace vexlan
