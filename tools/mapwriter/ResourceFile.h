#pragma once

// Writes resource files in the Custom Edition form (bitmaps.map, sounds.map, loc.map): a 16-byte
// header (type, path table offset, resource array offset, resource count), the data, the paths,
// and one 12-byte entry per resource (path offset, data size, data offset).

#include <cstdint>
#include <string>
#include <vector>

namespace vexlan::mapwriter {

class CResourceFile {
public:
    explicit CResourceFile(uint16_t type = 1);

    // Data that belongs to no resource (pixels that records point at); returns its file offset.
    uint32_t AppendData(const void* data, size_t size);
    // A numbered resource; returns its number.
    uint32_t AddResource(const std::string& path, const std::vector<uint8_t>& bytes);
    uint32_t ResourceCount() const { return static_cast<uint32_t>(resources_.size()); }
    std::vector<uint8_t> Build() const;

private:
    struct Resource {
        std::string path;
        uint32_t size;
        uint32_t offset;
    };
    uint16_t type_;
    std::vector<uint8_t> data_; // from the start of the file, header included
    std::vector<Resource> resources_;
};

} // namespace vexlan::mapwriter
