#pragma once

#include <string>
#include <vector>

#include "bsp/Bsp.h"
#include "bsp/ObjImporter.h"
#include "bsp/SubmeshReshape.h"

namespace vexlan {

// The vertices of one submesh that a file moved.
struct SubmeshMoves {
    int submesh = 0;
    std::vector<VertexMove> moves;
};

// What the groups of an OBJ file say of a BSP's submeshes.
struct ObjMatch {
    std::vector<SubmeshMoves> changed; // submeshes with at least one vertex moved, in order
    int matched = 0;                   // groups that were found to be submeshes
    std::vector<std::string> skipped;  // groups not taken, each named with the reason
    std::vector<std::string> notes;    // what the user may want to look at again
};

// Matches the groups of an OBJ file the export wrote (one "Submesh_NNN" group per submesh, its
// vertices in the submesh's order) to the submeshes of `bsp`, by name and vertex count, and lists
// the vertices whose positions moved. A group of another name, of a submesh that does not exist,
// named twice, or with another number of vertices, is not guessed at: it is named in `skipped`.
// Groups without vertices or faces (an "o" line followed by a "g" line) are passed over. A group
// that moves every vertex of its submesh is taken, with a note: it may be another BSP's export.
ObjMatch MatchObjGroups(const CBsp& bsp, const std::vector<ImportedGroup>& groups);

} // namespace vexlan
