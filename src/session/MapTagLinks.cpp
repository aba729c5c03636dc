/*
 * Gathers every tag-to-tag link of a loaded map. It starts from the CTagLinks built from the map's
 * reader and tag relations, then adds each loaded BSP's lightmap and the shaders of its submeshes,
 * labelled by the shader's tag class.
 */
#include "session/MapTagLinks.h"

#include "format/TagClassNames.h"
#include "session/LoadedMap.h"

namespace vexlan {

CTagLinks TagLinksOf(const CLoadedMap& map) {
    if (!map.IsOpen())
        return {};
    const CTagRelations& tags = map.Tags();
    CTagLinks links(map.File().Reader(), tags);
    const CBspManager& bsps = map.Bsps();
    for (int b = 0; b < bsps.GetBspCount(); ++b) {
        const int bsp = tags.IndexOf(bsps.GetTagId(b));
        const CBsp* level = bsps.GetBsp(b);
        // A BSP whose tag id is not in the relations, or whose data did not load, adds no links.
        if (bsp < 0 || level == nullptr)
            continue;
        if (const auto lightmap = level->LightmapTag())
            links.Add(bsp, tags.IndexOf(*lightmap), "Lightmap");
        for (int k = 0; k < level->SubmeshCount(); ++k) {
            const int shader = tags.IndexOf(level->GetSubmesh(k).ShaderId());
            if (shader >= 0)
                links.Add(bsp, shader, TagClassTitle(tags.Record(shader).classCode));
        }
    }
    return links;
}

} // namespace vexlan
