#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "common/Vector3.h"

namespace vexlan {

// One "g" group of an OBJ file: positions, and faces with their numbers as written.
struct ImportedGroup {
    std::vector<Vector3> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
};

// Reads an OBJ mesh (normally one the export wrote) back into per-group arrays. The file is open
// only while it is read; the groups live as long as the importer.
class CObjImporter {
public:
    static constexpr size_t kMaxVertices = 20000;
    static constexpr size_t kMaxTriangles = 20000;
    static constexpr size_t kMaxGroups = 1000;

    explicit CObjImporter(ILogSink& log) : log_(log) {}

    // Fails, with no groups, when the file cannot be opened or breaks the limits above.
    Outcome Import(const std::string& path);
    const std::vector<ImportedGroup>& Groups() const { return groups_; }

private:
    Outcome Parse(std::istream& file, const std::string& path);
    Outcome Refuse(const std::string& path, const char* reason);
    void FinishGroup();
    void ReadVertex(const std::string& line);
    void ReadFace(const std::string& line);

    ILogSink& log_;
    std::vector<Vector3> vertexBuffer_ = std::vector<Vector3>(kMaxVertices);
    std::vector<std::array<uint16_t, 3>> triangleBuffer_ =
        std::vector<std::array<uint16_t, 3>>(kMaxTriangles);
    size_t vertexCount_ = 0;
    size_t triangleCount_ = 0;
    bool firstGroup_ = true;
    std::vector<ImportedGroup> groups_;
};

} // namespace vexlan
