#include "export/GltfMeshMatch.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "common/Format.h"
#include "export/GltfScene.h"
#include "export/LevelGeometry.h"
#include "export/LightmapDetail.h"

namespace vexlan {

namespace {

// A submesh as the export wrote it: which vertex each of the primitive's vertices was made from.
struct Exported {
    int submesh;
    std::string material;
    std::vector<uint32_t> sources;   // kSplitVertex for the vertices a lit export added
    std::vector<VertexSplit> splits; // and what each was made between
};

// A primitive of the file.
struct Read {
    int primitive = 0;
    std::string material;
    std::vector<Vector3> positions;
    std::vector<float> texCoords; // two per vertex, or none
    bool usable = false;
    bool taken = false;
    std::optional<std::vector<Vector3>> joined; // positions with written-twice vertices as one

    // The positions, when there are `wanted` of them. A program may write one vertex several
    // times, once per normal its corners were given (Blender does, where its custom normals come
    // out a little different around a vertex); such copies follow each other with the same
    // position and texture coordinates, and taken as one they may give the count wanted. Two
    // exported vertices alike in both that followed each other would be taken as one too, and
    // the count would then fall short: nothing is guessed.
    const Vector3* Fitting(size_t wanted) {
        if (positions.size() == wanted)
            return positions.data();
        if (positions.size() < wanted)
            return nullptr;
        if (!joined)
            joined = Joined();
        return joined->size() == wanted ? joined->data() : nullptr;
    }

private:
    bool Alike(size_t a, size_t b) const {
        const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
        const Vector3 p = positions[a], q = positions[b];
        if (!same(p.x, q.x) || !same(p.y, q.y) || !same(p.z, q.z))
            return false;
        return texCoords.size() != positions.size() * 2 ||
               (same(texCoords[2 * a], texCoords[2 * b]) &&
                same(texCoords[2 * a + 1], texCoords[2 * b + 1]));
    }
    std::vector<Vector3> Joined() const {
        std::vector<Vector3> kept;
        for (size_t v = 0; v < positions.size(); ++v) {
            if (v == 0 || !Alike(v, v - 1))
                kept.push_back(positions[v]);
        }
        return kept;
    }
};

// Names the other program may have cut short: Blender keeps 63 bytes of a name.
constexpr size_t kShortenedName = 63;

bool SameMaterial(const std::string& exported, const std::string& read) {
    return read == exported ||
           (read.size() >= kShortenedName && exported.compare(0, read.size(), read) == 0);
}

// The primitives as the export wrote them: made again, with the lightmap's detail where the
// export carried it.
std::vector<Exported> ExportedPrimitives(const CLoadedMap& map, int bsp, float scale, bool lit) {
    std::vector<Exported> exported;
    const CBsp& found = *map.Bsps().GetBsp(bsp);
    GeometryGaps gaps;
    CLightmapPages lightmaps(map);
    for (int k = 0; k < found.SubmeshCount(); ++k) {
        const Submesh& submesh = found.GetSubmesh(k);
        MeshPrimitive primitive = SubmeshPrimitive(submesh, map.Layout(), scale, gaps,
                                                   lit ? lightmaps.Of(bsp, k) : nullptr);
        if (primitive.indices.empty())
            continue; // the export wrote no primitive for it
        exported.push_back({k, MaterialName(map.Tags(), submesh.ShaderId()),
                            std::move(primitive.sources), std::move(primitive.splits)});
    }
    return exported;
}

std::vector<Read> ReadPrimitives(const tinygltf::Model& model, int mesh, int bsp,
                                 ImportPlan& plan) {
    std::vector<Read> read;
    const tinygltf::Mesh& found = model.meshes[static_cast<size_t>(mesh)];
    for (size_t p = 0; p < found.primitives.size(); ++p) {
        const tinygltf::Primitive& primitive = found.primitives[p];
        Read entry;
        entry.primitive = static_cast<int>(p);
        if (primitive.material >= 0 &&
            static_cast<size_t>(primitive.material) < model.materials.size())
            entry.material = model.materials[static_cast<size_t>(primitive.material)].name;
        const auto position = primitive.attributes.find("POSITION");
        auto positions = position != primitive.attributes.end()
                             ? ReadFloats(model, position->second, 3)
                             : std::nullopt;
        const auto texCoord = primitive.attributes.find("TEXCOORD_0");
        auto texCoords = texCoord != primitive.attributes.end()
                             ? ReadFloats(model, texCoord->second, 2)
                             : std::nullopt;
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
            plan.skipped.push_back(
                Format("BSP %d primitive %zu (%s): not triangles", bsp, p, entry.material.c_str()));
        } else if (!positions) {
            plan.skipped.push_back(Format("BSP %d primitive %zu (%s): positions not stored as "
                                          "32-bit floats inside the file",
                                          bsp, p, entry.material.c_str()));
        } else {
            for (size_t v = 0; v + 2 < positions->size(); v += 3)
                entry.positions.push_back(
                    {(*positions)[v], (*positions)[v + 1], (*positions)[v + 2]});
            if (texCoords)
                entry.texCoords = std::move(*texCoords);
            entry.usable = true;
        }
        read.push_back(std::move(entry));
    }
    return read;
}

struct Pair {
    const Exported* exported;
    const Vector3* positions; // as many as exported->sources
};

// Pairs every exported primitive with the file's positions for it, or names it as skipped.
std::vector<Pair> PairPrimitives(const std::vector<Exported>& exported, std::vector<Read>& read,
                                 int bsp, ImportPlan& plan) {
    std::vector<Pair> pairs;
    bool inOrder = exported.size() == read.size();
    for (size_t i = 0; inOrder && i < read.size(); ++i)
        inOrder = read[i].usable && read[i].Fitting(exported[i].sources.size()) != nullptr;
    if (inOrder) {
        for (size_t i = 0; i < read.size(); ++i)
            pairs.push_back({&exported[i], read[i].Fitting(exported[i].sources.size())});
        return pairs;
    }
    std::vector<bool> done(exported.size(), false);
    for (size_t first = 0; first < exported.size(); ++first) {
        if (done[first])
            continue;
        const std::string& material = exported[first].material;
        std::vector<const Exported*> mine;
        size_t total = 0;
        for (size_t e = first; e < exported.size(); ++e) {
            if (!done[e] && exported[e].material == material) {
                done[e] = true;
                mine.push_back(&exported[e]);
                total += exported[e].sources.size();
            }
        }
        std::vector<Read*> theirs;
        for (Read& r : read) {
            if (r.usable && !r.taken && SameMaterial(material, r.material)) {
                r.taken = true;
                theirs.push_back(&r);
            }
        }
        if (theirs.size() == 1 && mine.size() > 1) {
            // One primitive holding the material's submeshes one after the other.
            if (const Vector3* all = theirs[0]->Fitting(total)) {
                size_t at = 0;
                for (const Exported* e : mine) {
                    pairs.push_back({e, all + at});
                    at += e->sources.size();
                }
                continue;
            }
            for (const Exported* e : mine)
                plan.skipped.push_back(Format(
                    "BSP %d submesh %d (%s): its material's %zu submeshes were exported with %zu "
                    "vertices, the file's primitive %d of that material has %zu",
                    bsp, e->submesh, material.c_str(), mine.size(), total, theirs[0]->primitive,
                    theirs[0]->positions.size()));
            continue;
        }
        for (size_t i = 0; i < mine.size(); ++i) {
            const Exported& e = *mine[i];
            if (const Vector3* fitting =
                    i < theirs.size() ? theirs[i]->Fitting(e.sources.size()) : nullptr) {
                pairs.push_back({&e, fitting});
                continue;
            }
            const std::string found =
                i < theirs.size() ? Format("primitive %d of the file has %zu", theirs[i]->primitive,
                                           theirs[i]->positions.size())
                                  : std::string("the file has no primitive of its material for it");
            plan.skipped.push_back(Format("BSP %d submesh %d (%s): exported with %zu vertices, %s",
                                          bsp, e.submesh, material.c_str(), e.sources.size(),
                                          found.c_str()));
        }
        for (size_t i = mine.size(); i < theirs.size(); ++i)
            plan.skipped.push_back(Format("BSP %d primitive %d (%s): one more than the export "
                                          "wrote of its material",
                                          bsp, theirs[i]->primitive, material.c_str()));
    }
    for (const Read& r : read) {
        if (r.usable && !r.taken)
            plan.skipped.push_back(Format("BSP %d primitive %d (%s): no submesh of the export has "
                                          "its material",
                                          bsp, r.primitive, r.material.c_str()));
    }
    return pairs;
}

// Where the copies of one submesh vertex went.
struct Copies {
    double sum[3] = {0, 0, 0};
    Vector3 first;
    int moved = 0;
    int kept = 0;
    bool apart = false;
};

Vector3 Apply(const Matrix4& m, Vector3 p) {
    const double x = p.x, y = p.y, z = p.z;
    return {static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
            static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
            static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14])};
}

void PlanSubmesh(const CLoadedMap& map, int bsp, const Pair& pair, const Matrix4& toMap,
                 ImportPlan& plan) {
    const Submesh& submesh = map.Bsps().GetBsp(bsp)->GetSubmesh(pair.exported->submesh);
    const std::vector<uint32_t>& sources = pair.exported->sources;
    std::vector<Copies> copies(submesh.VertexCount());
    bool finite = true;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] == kSplitVertex)
            continue; // no vertex of the map: see below
        const Vector3 p = Apply(toMap, pair.positions[i]);
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        Copies& c = copies[sources[i]];
        if (!PositionMoved(submesh.Position(sources[i]), p)) {
            ++c.kept;
            continue;
        }
        if (c.moved == 0)
            c.first = p;
        else if (PositionMoved(c.first, p))
            c.apart = true;
        c.sum[0] += p.x;
        c.sum[1] += p.y;
        c.sum[2] += p.z;
        ++c.moved;
    }
    if (!finite) {
        plan.skipped.push_back(Format("BSP %d submesh %d (%s): positions that are not numbers", bsp,
                                      pair.exported->submesh, pair.exported->material.c_str()));
        return;
    }
    VertexSetChange change{bsp, pair.exported->submesh, {}};
    int split = 0;
    for (size_t v = 0; v < copies.size(); ++v) {
        const Copies& c = copies[v];
        if (c.moved == 0)
            continue;
        split += c.apart || c.kept > 0 ? 1 : 0;
        change.moves.push_back(
            {static_cast<uint32_t>(v),
             {static_cast<float>(c.sum[0] / c.moved), static_cast<float>(c.sum[1] / c.moved),
              static_cast<float>(c.sum[2] / c.moved)}});
    }
    // A vertex the lit export added follows the two it was made between, or its move cannot be
    // kept: the map has no such vertex.
    int strayed = 0;
    for (const VertexSplit& made : pair.exported->splits) {
        const Vector3 a = pair.positions[made.a], b = pair.positions[made.b];
        const Vector3 middle{0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z)};
        strayed += PositionMoved(middle, pair.positions[made.vertex]) ? 1 : 0;
    }
    if (strayed > 0)
        plan.notes.push_back(Format(
            "BSP %d submesh %d: %d vertices that the lit export added to carry the lightmap's "
            "detail were moved away from the edges they were made on; the map has no such "
            "vertices, so those moves were left out",
            bsp, pair.exported->submesh, strayed));
    if (split > 0)
        plan.notes.push_back(
            Format("BSP %d submesh %d: %d vertices, written once per triangle, were "
                   "not moved alike in the file; each went where its moved copies "
                   "went, on average",
                   bsp, pair.exported->submesh, split));
    if (!change.moves.empty())
        plan.vertexSets.push_back(std::move(change));
}

} // namespace

void PlanBspMesh(const CLoadedMap& map, int bsp, const tinygltf::Model& model, int mesh,
                 const Matrix4& toMap, float scale, bool lit, ImportPlan& plan) {
    const std::vector<Exported> exported = ExportedPrimitives(map, bsp, scale, lit);
    std::vector<Read> read = ReadPrimitives(model, mesh, bsp, plan);
    for (const Pair& pair : PairPrimitives(exported, read, bsp, plan))
        PlanSubmesh(map, bsp, pair, toMap, plan);
}

} // namespace vexlan
