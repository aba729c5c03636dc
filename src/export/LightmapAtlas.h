#pragma once

#include <array>
#include <vector>

#include "export/TextureImage.h"
#include "textures/TextureManager.h"

namespace vexlan {

// The lightmap pages of an export laid side by side in one image, so that any material can be
// multiplied by it at TEXCOORD_1 whichever page lights its triangles. Each page is framed by a few
// texels of its own opposite edges, so that sampling near its edge wraps round as the 3D view's
// repeating lightmaps do; a white patch in the corner lights what no lightmap lights.
class CLightmapAtlas {
public:
    // A page to lay out; its number for Place.
    int Add(const DecodedBitmap& page);
    // Lays the pages out; call once they are all added.
    void Build();
    bool Empty() const { return pages_.empty(); }

    // Where (u, v) of page `page` lies in the atlas.
    std::array<float, 2> Place(int page, float u, float v) const;
    // A point of the white patch.
    std::array<float, 2> White() const;
    // The atlas as an RGB image.
    TextureImage Image() const;

private:
    struct Page {
        const DecodedBitmap* bitmap;
        int x = 0, y = 0; // of its first texel in the atlas
    };
    std::vector<Page> pages_;
    int width_ = 0, height_ = 0;
};

} // namespace vexlan
