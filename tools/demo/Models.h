#pragma once

// The demo level's models, each a few hundred triangles with texture coordinates and normals
// (model-space z up, standing on z = 0 where they stand).

#include "mapwriter/Content.h"

namespace vexlan::demo {

using mapwriter::ModelDesc;
using mapwriter::TagId;

// A pine: a tapered trunk and whorls of needle cards (alpha-tested) drooping from it.
ModelDesc PineTree(TagId bark, TagId needles);
// A boulder of rough rock, sunk a little into the ground.
ModelDesc Boulder(TagId rock);
// A four-wheeled scout vehicle: a shaped hull, a roll bar, a gun mount and wheels.
ModelDesc Warthog(TagId camouflage, TagId metal, TagId tyre);
// A wooden crate with battens along its edges and braces across its sides.
ModelDesc Crate(TagId wood);
// The assault rifle: receiver, barrel, handguard, magazine, grip, stock and sight.
ModelDesc Rifle(TagId gunmetal);
// A stand for a weapon: a round foot, a post and a cradle on which a weapon placed kWeaponOnStand
// above the stand lies.
ModelDesc WeaponStand(TagId metal);
inline constexpr float kWeaponOnStand = 0.9f;

// The simpler objects, boxes as they were first made.
ModelDesc HealthPack(TagId health);
ModelDesc Gate(TagId metal);
ModelDesc FirstPersonRifle(TagId gunmetal, TagId uniform);
ModelDesc Marine(TagId uniform);
// A sky dome around the origin: rings of strips from below the horizon to the zenith.
ModelDesc SkyDome(TagId shader);

// The triangles of a model's first geometry, with their texture coordinates and the shader index
// of their part (strips unrolled, degenerate triangles left out).
struct ModelTriangle {
    int shaderIndex;
    mapwriter::VertexDesc corners[3];
};
std::vector<ModelTriangle> TrianglesOf(const ModelDesc& model);

} // namespace vexlan::demo
