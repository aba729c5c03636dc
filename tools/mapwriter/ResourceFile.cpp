/*
 * Builds a resource file in memory. data_ begins with a zeroed 16-byte header, and AppendData and
 * AddResource add 16-aligned blocks after it, recording resources in order. Build copies that
 * data, appends the zero-terminated paths and the entry array, then fills the header last, since
 * it holds their offsets.
 */
#include "mapwriter/ResourceFile.h"

#include <cstring>

namespace vexlan::mapwriter {

namespace {
constexpr uint32_t kHeaderSize = 16;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}
} // namespace

CResourceFile::CResourceFile(uint16_t type) : type_(type), data_(kHeaderSize, 0) {}

uint32_t CResourceFile::AppendData(const void* data, size_t size) {
    // Only each block's start is aligned: after 0x13 bytes at 0x10, the next block starts at 0x30
    // behind zero padding.
    data_.resize((data_.size() + 15) / 16 * 16);
    const auto at = static_cast<uint32_t>(data_.size());
    data_.resize(data_.size() + size);
    if (size > 0)
        std::memcpy(data_.data() + at, data, size);
    return at;
}

uint32_t CResourceFile::AddResource(const std::string& path, const std::vector<uint8_t>& bytes) {
    const uint32_t offset = AppendData(bytes.data(), bytes.size());
    resources_.push_back({path, static_cast<uint32_t>(bytes.size()), offset});
    return ResourceCount() - 1;
}

std::vector<uint8_t> CResourceFile::Build() const {
    std::vector<uint8_t> file = data_;
    const auto pathTable = static_cast<uint32_t>(file.size());
    std::vector<uint32_t> pathOffsets;
    for (const Resource& resource : resources_) {
        // Path offsets count from the table's start, so the first is 0.
        pathOffsets.push_back(static_cast<uint32_t>(file.size()) - pathTable);
        file.insert(file.end(), resource.path.begin(), resource.path.end());
        file.push_back(0);
    }
    file.resize((file.size() + 3) / 4 * 4);
    const auto array = static_cast<uint32_t>(file.size());
    file.resize(file.size() + 12 * resources_.size());
    for (size_t i = 0; i < resources_.size(); ++i) {
        Put32(file, array + 12 * i, pathOffsets[i]);
        Put32(file, array + 12 * i + 4, resources_[i].size);
        Put32(file, array + 12 * i + 8, resources_[i].offset);
    }
    std::memcpy(file.data(), &type_, sizeof type_);
    Put32(file, 0x04, pathTable);
    Put32(file, 0x08, array);
    Put32(file, 0x0C, ResourceCount());
    return file;
}

} // namespace vexlan::mapwriter
