#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/BspManager.h"
#include "format/TagRelations.h"
#include "textures/TextureManager.h"

namespace vexlan {

// How the lit render mode draws a BSP material.
enum class LightmapState {
    Lit,        // base x its lightmap
    Unlit,      // its lightmap's index is -1: the level compiler left it unlit
    AsTextured, // its lightmap cannot be drawn: as the Textured mode draws it
};

struct SubmeshLight {
    LightmapState state = LightmapState::AsTextured;
    size_t entry = 0;  // the texture manager's entry of the lightmap bitm (Lit)
    size_t record = 0; // the bitmap of it that lights the material (Lit)
};

// Per BSP: how each submesh is lit, and what the user should be told the first time the BSP is
// drawn lit (one line each, none when all is well).
struct BspLighting {
    std::vector<SubmeshLight> submeshes;
    std::vector<LogLine> notes;
};

// Which lightmap bitmap lights each BSP material: the bitmap its lightmap's index names in the
// BSP's lightmap bitm, sampled at the material's lightmap vertices. Built once the textures are
// loaded (it asks which lightmaps were uploaded); read only from then on.
class CLevelLighting {
public:
    void Build(const CBspManager& bsps, const CTextureManager& textures, const CTagRelations& tags,
               MapLayout layout);

    // The lighting of BSP `bsp`; empty for a BSP that is not there.
    const BspLighting& Of(int bsp) const;
    // What applies to the whole map (Xbox lightmaps), said once whichever BSP is drawn.
    const std::vector<LogLine>& MapNotes() const { return mapNotes_; }

private:
    BspLighting Light(const CBsp& bsp, const std::string& name, const CTextureManager& textures,
                      const CTagRelations& tags) const;

    std::vector<BspLighting> bsps_;
    std::vector<LogLine> mapNotes_;
    BspLighting none_;
};

} // namespace vexlan
