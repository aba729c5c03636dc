#include "bsp/ObjImporter.h"

#include <charconv>
#include <fstream>

#include "common/Format.h"

namespace vexlan {

namespace {

// The numbers after the line's first word, as many as read until one fails (at most `count`).
template <typename T> size_t ReadNumbers(const std::string& line, T* values, size_t count) {
    size_t at = line.find_first_of(" \t");
    size_t read = 0;
    while (read < count && at != std::string::npos) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            break;
        T value{};
        const auto result = std::from_chars(line.data() + at, line.data() + line.size(), value);
        if (result.ec != std::errc())
            break;
        values[read++] = value;
        at = static_cast<size_t>(result.ptr - line.data());
        if (at < line.size() && line[at] != ' ' && line[at] != '\t')
            break; // "1/2/3": the first number only
    }
    return read;
}

} // namespace

Outcome CObjImporter::Import(const std::string& path) {
    groups_.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return Outcome::Failed(
            {Format("Could not open mesh file %s.\n", path.c_str()), Tone::Failure});
    log_.Print(Format("Importing mesh file: %s\n", path.c_str()), Tone::Heading);
    return Parse(file, path);
}

Outcome CObjImporter::Refuse(const std::string& path, const char* reason) {
    groups_.clear();
    return Outcome::Failed(
        {Format("Mesh file %s refused: %s.\n", path.c_str(), reason), Tone::Failure});
}

Outcome CObjImporter::Parse(std::istream& file, const std::string& path) {
    firstGroup_ = true;
    vertexCount_ = triangleCount_ = 0;
    std::string line;
    // An empty line, or the end of the file, ends the import.
    while (std::getline(file, line) && !(line.empty() || line == "\r")) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        switch (line[0]) {
        case 'g':
            if (firstGroup_) {
                firstGroup_ = false;
            } else {
                if (groups_.size() + 1 >= kMaxGroups)
                    return Refuse(path, "more than 1000 groups");
                FinishGroup();
            }
            vertexCount_ = triangleCount_ = 0;
            break;
        case 'v':
            if (vertexCount_ >= kMaxVertices)
                return Refuse(path, "more than 20000 vertices in a group");
            ReadVertex(line);
            break;
        case 'f':
            if (triangleCount_ >= kMaxTriangles)
                return Refuse(path, "more than 20000 faces in a group");
            ReadFace(line);
            break;
        default:
            break;
        }
    }
    FinishGroup();
    return Outcome::Ok();
}

void CObjImporter::ReadVertex(const std::string& line) {
    float xyz[3];
    const size_t read = ReadNumbers(line, xyz, 3);
    Vector3& slot = vertexBuffer_[vertexCount_++];
    float* components[3] = {&slot.x, &slot.y, &slot.z};
    for (size_t i = 0; i < read; ++i)
        *components[i] = xyz[i];
}

void CObjImporter::ReadFace(const std::string& line) {
    long long numbers[3];
    const size_t read = ReadNumbers(line, numbers, 3);
    std::array<uint16_t, 3>& slot = triangleBuffer_[triangleCount_++];
    for (size_t i = 0; i < read; ++i)
        slot[i] = static_cast<uint16_t>(numbers[i]);
}

void CObjImporter::FinishGroup() {
    ImportedGroup& group = groups_.emplace_back();
    group.vertices.assign(vertexBuffer_.begin(),
                          vertexBuffer_.begin() + static_cast<long>(vertexCount_));
    group.triangles.assign(triangleBuffer_.begin(),
                           triangleBuffer_.begin() + static_cast<long>(triangleCount_));
}

} // namespace vexlan
