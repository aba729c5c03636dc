#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "common/Vector3.h"

namespace vexlan {

// One group of an OBJ file: what follows one "g" or "o" line up to the next (or what comes before
// the first, when anything does).
struct ImportedGroup {
    std::string name;              // as the line gives it ("" before the first such line)
    std::vector<Vector3> vertices; // its "v" lines, in order
    // The file-wide number of its first vertex, counted from 1 as faces count them.
    size_t firstVertex = 1;
    // Its faces as triangles, each corner the file-wide number (from 1) of a vertex, whatever
    // form the face line gave it in (negative numbers count back from the line).
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Reads a Wavefront OBJ mesh: one the export wrote and then edited elsewhere, or one another
// program wrote. Positions and faces only; texture coordinates, normals, materials, smoothing
// groups, lines and points are read past. Faces are given in every index form (v, v/t, v//n,
// v/t/n), polygons are cut into triangles. The file is open only while it is read; the groups
// live as long as the importer.
class CObjImporter {
public:
    static constexpr size_t kMaxVertices = 20000;
    static constexpr size_t kMaxTriangles = 20000;
    static constexpr size_t kMaxGroups = 1000;

    explicit CObjImporter(ILogSink& log) : log_(log) {}

    // Fails, with no groups, when the file cannot be opened or breaks the limits above (per
    // group; triangles counted after polygons were cut). Faces whose corners name no vertex are
    // left out and counted in the log.
    Outcome Import(const std::string& path);
    const std::vector<ImportedGroup>& Groups() const { return groups_; }
    // The vertex with that file-wide number (from 1); null when there is none.
    const Vector3* Vertex(uint32_t number) const;

private:
    ILogSink& log_;
    std::vector<ImportedGroup> groups_;
};

} // namespace vexlan
