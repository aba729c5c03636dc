/*
 * Decides, for each submesh of each BSP, whether it is drawn with a lightmap page and with which
 * one, and collects notes saying why not. Build fills one BspLighting per BSP in the manager's
 * order. LightmapEntry follows the BSP's lightmap tag through the tag relations to a texture
 * manager entry, and Light checks each submesh against that entry's pages. Of then answers by BSP
 * index.
 */
#include "textures/LevelLighting.h"

#include "common/Format.h"

namespace vexlan {

namespace {

// The texture manager's entry of a BSP's lightmap bitm; false when it names none.
bool LightmapEntry(const CBsp& bsp, const CTextureManager& textures, const CTagRelations& tags,
                   size_t& entry) {
    // A BSP without a lightmap tag, a tag the relations cannot find, or a tag of another class all
    // count as having no lightmap.
    const int index = bsp.LightmapTag() ? tags.IndexOf(*bsp.LightmapTag()) : -1;
    if (index < 0 || tags.Record(index).classCode != tagclass::kBitm)
        return false;
    entry = tags.Record(index).bitmapOrdinal;
    // entry is written before this range check, so it can hold an out-of-range ordinal when false
    // is returned; Light uses it only on true.
    return entry < textures.Count();
}

} // namespace

void CLevelLighting::Build(const CBspManager& bsps, const CTextureManager& textures,
                           const CTagRelations& tags, MapLayout layout) {
    // Both lists are rebuilt from scratch, so a second Build keeps nothing from the first.
    bsps_.clear();
    mapNotes_.clear();
    const bool xbox = layout == MapLayout::Xbox;
    if (xbox && bsps.GetBspCount() > 0)
        mapNotes_.push_back({"Lit mode: Xbox maps keep their lightmap coordinates in a layout "
                             "Vexlan does not read, so the level is drawn as in Textured mode.\n",
                             Tone::Step});
    for (int b = 0; b < bsps.GetBspCount(); ++b) {
        const CBsp& bsp = *bsps.GetBsp(b);
        // Xbox BSPs still get one default-constructed SubmeshLight per submesh, so per-submesh
        // lookups stay in range, and they get no per-BSP note; the single map note covers them.
        if (xbox) {
            bsps_.push_back(
                {std::vector<SubmeshLight>(static_cast<size_t>(bsp.SubmeshCount())), {}});
            continue;
        }
        bsps_.push_back(Light(bsp, bsps.GetBspName(b), textures, tags));
    }
}

// Every material that names a lightmap it cannot have is drawn as in Textured mode; the first one
// says why in the BSP's one line.
BspLighting CLevelLighting::Light(const CBsp& bsp, const std::string& name,
                                  const CTextureManager& textures,
                                  const CTagRelations& tags) const {
    BspLighting lighting;
    size_t entry = 0;
    const bool hasBitmap = LightmapEntry(bsp, textures, tags, entry);
    const size_t pages = hasBitmap ? textures.Entry(entry).RecordCount() : 0;
    int unfit = 0;
    std::string firstReason;
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        SubmeshLight& light = lighting.submeshes.emplace_back();
        // A submesh that names no lightmap is Unlit and does not count among the unfit materials.
        if (submesh.lightmapIndex == kNoLightmap) {
            light.state = LightmapState::Unlit;
            continue;
        }
        // The index is read as unsigned 16-bit, and a negative lightmapIndex is still turned away
        // by the sign test below.
        const auto index = static_cast<size_t>(static_cast<uint16_t>(submesh.lightmapIndex));
        std::string reason;
        // The checks run in order, and only the first that fails gives the submesh its reason.
        if (!hasBitmap)
            reason = "the BSP names no lightmap bitmap";
        else if (submesh.lightmapIndex < 0 || index >= pages)
            reason = Format("submesh %d names lightmap bitmap %d of %d", k,
                            static_cast<int>(submesh.lightmapIndex), static_cast<int>(pages));
        else if (!submesh.HasLightmapVertices())
            reason = Format("submesh %d has %d lightmap vertices for %d vertices, or they lie "
                            "outside the map",
                            k, static_cast<int>(submesh.lightmapVertexCount),
                            static_cast<int>(submesh.VertexCount()));
        else if (!textures.HasLightmap(entry, index))
            reason = Format("lightmap bitmap %d of %s could not be read", static_cast<int>(index),
                            textures.Entry(entry).name.c_str());
        if (!reason.empty()) {
            // Only the first unfit submesh's reason reaches the note; the rest are only counted.
            if (unfit++ == 0)
                firstReason = reason;
            continue;
        }
        light = {LightmapState::Lit, entry, index};
    }
    // The note is a Failure when a lightmap bitmap exists but submeshes still cannot use it, and
    // only a Step when the BSP names none.
    if (unfit > 0)
        lighting.notes.push_back(
            {Format("Lit mode: %d of %d materials of BSP %s are drawn as in Textured mode: %s.\n",
                    unfit, bsp.SubmeshCount(), name.c_str(), firstReason.c_str()),
             hasBitmap ? Tone::Failure : Tone::Step});
    return lighting;
}

const BspLighting& CLevelLighting::Of(int bsp) const {
    // An index outside the built list yields the shared empty lighting instead of failing.
    return bsp >= 0 && static_cast<size_t>(bsp) < bsps_.size() ? bsps_[static_cast<size_t>(bsp)]
                                                               : none_;
}

} // namespace vexlan
