#pragma once

#include "export/Transform.h"
#include "session/ImportPlan.h"
#include "session/LoadedMap.h"

namespace tinygltf {
class Model;
}

namespace vexlan {

// Plans the vertex moves that mesh `mesh` of a read glTF document, the mesh of BSP `bsp`'s node,
// gives: `toMap` takes its positions into the map's world units. Each of the BSP's submeshes the
// export made a primitive of is paired with a primitive of the mesh: in order when the mesh has
// the same primitives with the same vertex counts, otherwise by material (a program may join the
// primitives of one material, or order them otherwise). A submesh without a primitive of its
// vertex count is skipped and named; so is a primitive that is no submesh's. A submesh vertex that
// the export wrote more than once (once per triangle, where the BSP's normals could not be used)
// goes where its moved copies went, on average. The primitives of a `lit` export hold the vertices
// it added to carry the lightmap's detail after their own: the map has no place for them, and
// those that left the edges they were made on are noted.
void PlanBspMesh(const CLoadedMap& map, int bsp, const tinygltf::Model& model, int mesh,
                 const Matrix4& toMap, float scale, bool lit, ImportPlan& plan);

} // namespace vexlan
