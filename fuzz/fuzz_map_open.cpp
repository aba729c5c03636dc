// The whole open sequence on any file, then every question the program asks of an open map.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    fuzz::Components c;
    if (!c.session.Open(fuzz::FileWith("map.map", data, size)))
        return 0;
    for (const ObjectClassInfo& info : kObjectClasses) {
        const ObjectClass cls = info.value;
        c.session.objectLayer.SetMode(cls);
        for (int i = 0; i < std::min(c.session.scenario.GetObjectCount(cls), 64); ++i) {
            ObjectPlacement p;
            c.session.scenario.GetPlacement(cls, i, p);
            c.session.scenario.SelectionInfoText(cls, i);
            c.session.objectLayer.Select(i);
            c.session.objectLayer.MoveSelected(1, 1, 1, 0.1f, 0.1f, 0.1f);
        }
    }
    for (size_t i = 0; i < std::min<size_t>(c.session.mapFile.Entries().size(), 256); ++i)
        c.session.tagRelations.TagInfoText(c.session.mapFile.Entries()[i].id);
    for (int b = 0; b < c.session.bspManager.BspCount(); ++b) {
        c.session.bspManager.SetCurrentBsp(b);
        for (int k = -1; k <= std::min(c.session.bspManager.GetSubmeshCount(), 64); ++k)
            c.session.bspManager.GetMeshInfo(k);
        for (int k = 0; k < std::min(c.session.bspManager.GetSubmeshCount(), 64); ++k) {
            c.session.bspManager.GetSubmesh(k).DrawableTriangles();
            c.session.bspManager.GetSubmesh(k).DrawableEdges();
        }
    }
    for (size_t i = 0; i < std::min<size_t>(c.session.textureManager.Count(), 64); ++i)
        c.session.textureManager.Decode(i, 0);
    c.session.ExportObj(fuzz::Components::Folder() + "/export.obj");
    c.session.Close();
    return 0;
}
