#pragma once

#include <string>

#include "common/Outcome.h"
#include "session/ImportPlan.h"
#include "session/LoadedMap.h"

namespace vexlan {

// What a glTF file that Vexlan exported from the open map, edited in another program (Blender),
// would change in the map. Nodes are known by their `extras`, whatever they are called now:
//
// - a placement node (`class`, `index`, and `tag_id` of its type): its transform in the scene,
//   turned back from glTF's y-up and the export's scale (`metres_per_world_unit` of the root's or
//   the asset's extras), gives x, y, z, yaw, pitch and roll; only a placement whose values moved
//   beyond what float arithmetic makes of unchanged ones is planned to move. A second node of the
//   same placement (a copy made in Blender) is a new placement of its class and type; a placement
//   of the map without any node in the file is `missing`;
// - a BSP node (`tag_id` of a BSP of the map): the positions of each primitive that still has the
//   vertices it was exported with (in number; found by order, or by material where the other
//   program joined or reordered primitives) are the new places of the submesh vertices they were
//   made from; a primitive whose vertex count changed is skipped and named.
//
// A node of a placement or BSP that the map does not have, or of another type, is skipped and
// named: nothing is guessed. Fails when the file cannot be read or says no scale.
Result<ImportPlan> PlanGltfImport(const CLoadedMap& map, const std::string& path);

} // namespace vexlan
