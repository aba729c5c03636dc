#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "common/Progress.h"
#include "export/GltfDocument.h"
#include "export/GltfOptions.h"
#include "export/LevelGeometry.h"
#include "export/LightmapAtlas.h"
#include "export/LightmapDetail.h"
#include "session/LoadedMap.h"

namespace vexlan {

// Writes a map's level as glTF 2.0: the chosen BSPs, each a node with one mesh of its
// submeshes; every placement of the scenario as a node turned as the 3D view turns it, sharing
// one mesh per model; one material per shader with its decoded base map as a PNG; all under one
// root that turns the map's z-up world into glTF's y-up. What could not be exported goes to the
// log as it is found; the returned status tells how it ended.
class CGltfExporter {
public:
    CGltfExporter(const CLoadedMap& map, const GltfExportOptions& options, ILogSink& log);
    Outcome Export(IProgress& progress);

private:
    struct Placed {
        ObjectClass objectClass;
        int index;
        const CModel* model;
    };
    // A texture as exported: a base map's colours, with another map's alpha where an alpha-tested
    // environment shader cuts by its bump map (kNoTexture: the base map's own alpha), or with no
    // alpha where it is an environment shader's mask for its detail maps.
    struct TextureKey {
        uint32_t colour = kNoTexture;
        uint32_t alpha = kNoTexture;
        float alphaScale = 1.0f;
        TagId detailed = 0; // the environment shader whose detail maps are laid in (lit exports)
        bool colourOnly = false;
        auto operator<=>(const TextureKey&) const = default;
    };

    std::vector<int> ChosenBsps() const;
    void CollectGeometry();
    void CollectPlacements();
    TextureKey KeyOf(const MeshPrimitive& primitive) const;
    AlphaMode ModeOf(const MeshPrimitive& primitive, AlphaMode texture) const;
    std::vector<TextureKey> UsedTextures() const;
    std::optional<TextureImage> ImageOf(const TextureKey& key) const;
    void PlaceLightmaps();
    void MatchLightToBases();
    bool AddTextures(IProgress& progress, int total);
    size_t BufferBytes(const std::vector<std::vector<uint8_t>>& pngs) const;
    int MaterialFor(const MeshPrimitive& primitive);
    int AddMesh(const std::string& name, const std::vector<MeshPrimitive>& primitives);
    void AddBspNodes(int root);
    void AddObjectNodes(int root);
    void ReportGaps();
    bool Write();

    const CLoadedMap& map_;
    GltfExportOptions options_;
    ILogSink& log_;
    CGltfDocument document_;
    GeometryGaps gaps_;
    std::vector<std::vector<MeshPrimitive>> bspPrimitives_; // per chosen BSP
    std::vector<std::vector<int>> bspPages_; // per chosen BSP and primitive: its atlas page or -1
    std::vector<const CModel*> models_;      // in order of first placement
    std::map<const CModel*, std::vector<MeshPrimitive>> modelPrimitives_;
    std::vector<Placed> placed_;
    std::map<TextureKey, int> textures_;               // to glTF texture
    std::map<TextureKey, AlphaMode> alpha_;            // how its alpha reads
    std::map<TextureKey, std::array<float, 3>> means_; // its mean colour, as stored
    CLightmapPages lightmaps_;
    CLightmapAtlas atlas_;                           // the lightmap pages of a lit export
    std::map<const DecodedBitmap*, int> atlasPages_; // a decoded page to its number there
    int atlasTexture_ = -1;
    std::map<TagId, int> materials_; // shader to glTF material
    std::vector<std::string> unreadTextures_;
    int unplaceable_ = 0;
};

// The name the export gives a placement's node: "Vehicles 0 warthog" (the last part of its type's
// path; without it when it has none).
std::string PlacementNodeName(const CScenario& scenario, ObjectClass objectClass, int index);
// A tag id as the export's `extras` write it: 8 hexadecimal digits.
std::string TagIdText(TagId id);

// Exports with a fresh exporter; see CGltfExporter.
Outcome ExportGltf(const CLoadedMap& map, const GltfExportOptions& options, ILogSink& log,
                   IProgress& progress);

} // namespace vexlan
