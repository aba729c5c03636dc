#pragma once

#include <array>
#include <string>
#include <vector>

#include "bsp/Submesh.h"
#include "export/MeshPrimitive.h"
#include "format/TagRelations.h"
#include "objects/Model.h"
#include "textures/TextureManager.h"

namespace vexlan {

// What the geometry left out because the map's data could not be followed.
struct GeometryGaps {
    int triangles = 0; // corners past the vertices, or positions that are not numbers
    int strips = 0;    // model strips that reach past their vertices
};

// The triangles of a BSP submesh that the 3D view draws, as one primitive scaled by `scale`,
// with the submesh vertex each of its vertices was made from.
// PC vertices carry their normal; where a layout has none we can read, or a stored one is not
// of unit length, every triangle gets its own face normal. Given its `lightmap` bitmap, each
// vertex also keeps its lightmap coordinates and gets the lightmap's light, with triangles split
// where the lightmap varies within them (see CarryLightmap).
MeshPrimitive SubmeshPrimitive(const Submesh& submesh, MapLayout layout, float scale,
                               GeometryGaps& gaps, const DecodedBitmap* lightmap = nullptr);

// A bitmap's colour at texture coordinates (u, v) as GL samples it with linear filtering and
// repeat: texel centres at (i + 1/2) / size, the four nearest mixed; r, g, b in 0..1.
std::array<float, 3> SampleBilinear(const DecodedBitmap& bitmap, float u, float v);

// The name of the material the export makes of a shader: its tag path, "no shader" for none,
// or "shader XXXXXXXX" (its id) when the tag has no path.
std::string MaterialName(const CTagRelations& tags, TagId shader);

// Every part of every geometry of a model, one primitive per shader, with the model's texture
// coordinate scales applied as the 3D view applies them and face normals.
std::vector<MeshPrimitive> ModelPrimitives(const CModel& model, float scale, GeometryGaps& gaps);

} // namespace vexlan
