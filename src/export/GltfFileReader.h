#pragma once

#include <memory>
#include <string>

#include "common/Outcome.h"

namespace tinygltf {
class Model;
}

namespace vexlan {

// The most a glTF file, or a buffer or image file beside it, may take: more is refused, so that no
// file makes the import's memory boundless.
inline constexpr uint64_t kMaxGltfFileBytes = uint64_t{1} << 30;

// Reads a glTF 2.0 file: binary (.glb, told by its first bytes) or JSON (.gltf) with its buffers
// in data URIs or in files beside it. A file it names must be a plain file inside the folder of
// IN (after links are followed): a name that leads elsewhere (`../`, an absolute path, a device)
// is not read. Images are not decoded.
Result<std::shared_ptr<tinygltf::Model>> ReadGltfFile(const std::string& path);

} // namespace vexlan
