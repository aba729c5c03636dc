// The whole open sequence on any file, then every question the program asks of an open map.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    fuzz::Components c;
    if (!c.core.mapFile.Open(fuzz::FileWith("map.map", data, size)))
        return 0;
    for (int cls = 0; cls < objectclass::kCount; ++cls) {
        c.core.objectLayer.SetMode(cls);
        for (int i = 0; i < std::min(c.core.scenario.GetObjectCount(cls), 64); ++i) {
            ObjectPlacement p;
            c.core.scenario.GetPlacement(cls, i, p);
            c.core.scenario.SelectionInfoText(cls, i);
            c.core.objectLayer.Select(i);
            c.core.objectLayer.MoveSelected(1, 1, 1, 0.1f, 0.1f, 0.1f);
        }
    }
    for (size_t i = 0; i < std::min<size_t>(c.core.mapFile.Entries().size(), 256); ++i)
        c.core.tagRelations.TagInfoText(c.core.mapFile.Entries()[i].id);
    for (int b = 0; b < c.core.bspManager.BspCount(); ++b) {
        c.core.bspManager.SetCurrentBsp(b);
        for (int k = -1; k <= std::min(c.core.bspManager.GetSubmeshCount(), 64); ++k)
            c.core.bspManager.GetMeshInfo(k);
        for (int k = 0; k < std::min(c.core.bspManager.GetSubmeshCount(), 64); ++k) {
            c.core.bspManager.GetSubmesh(k).DrawableTriangles();
            c.core.bspManager.GetSubmesh(k).DrawableEdges();
        }
    }
    for (size_t i = 0; i < std::min<size_t>(c.core.textureManager.Count(), 64); ++i)
        c.core.textureManager.Decode(i, 0);
    c.core.bspManager.ExportObj(fuzz::Components::Folder() + "/export.obj");
    c.core.mapFile.ResetComponents();
    return 0;
}
