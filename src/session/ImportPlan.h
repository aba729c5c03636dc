#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bsp/SubmeshReshape.h"
#include "common/Outcome.h"
#include "objects/PlacementEdit.h"
#include "session/Edit.h"
#include "session/LoadedMap.h"

namespace vexlan {

// A placement that the file puts elsewhere or turns otherwise.
struct PlacementMove {
    PlacementRef object;
    ObjectPlacement before;
    ObjectPlacement after;
    std::string node; // what the file calls it
};

// A second node of a placement (a copy made in the other program): a new placement of the same
// class and type.
struct PlacementCopy {
    PlacementRef source; // the placement it copies
    ObjectPlacement placement;
    std::string node;
};

// New places of vertices of one submesh.
struct VertexSetChange {
    int bsp = 0;
    int submesh = 0;
    std::vector<VertexMove> moves;
};

// What an edited export says has changed in the open map, before anything is changed: the
// preview and `--dry-run` show it, and applying it is one command.
struct ImportPlan {
    std::string file;
    std::vector<PlacementMove> moves;
    std::vector<PlacementCopy> copies;
    std::vector<PlacementRef> missing; // placements of the map that the file no longer holds
    std::vector<VertexSetChange> vertexSets;
    std::vector<std::string> skipped; // parts of the file not taken, each named with why
    std::vector<std::string> notes;   // parts taken only in part, and why

    // Whether applying it would change anything, with or without removing the missing.
    bool ChangesSomething(bool deleteMissing) const;
};

// One line of what would change: "3 placements moved, 1 added, 1 vertex set of BSP 0 changed
// (412 vertices)"; "Nothing changed" when nothing would.
std::string ImportSummary(const ImportPlan& plan, bool deleteMissing);
// A line per change, skipped part and note, for the preview and the log.
std::vector<std::string> ImportDetails(const CLoadedMap& map, const ImportPlan& plan,
                                       bool deleteMissing);

// The plan as one command (one undo step) named "Import FILE": the moves, the vertex sets, the
// copies as new placements and, when `deleteMissing`, the removals. Refused, saying why, when a
// part cannot be made.
EditResult<CEdit> ImportEdit(const CLoadedMap& map, const ImportPlan& plan, bool deleteMissing);

} // namespace vexlan
