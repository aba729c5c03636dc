// The glTF import on any file, against the sample level: read, planned, shown, applied as one
// step and undone, and the map as it was.
#include "FuzzSupport.h"
#include "export/GltfImport.h"
#include "mapwriter/SampleLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    static const std::string map = [] {
        const std::string path = fuzz::Components::Folder() + "/sample.map";
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildSampleLevel(writer);
        writer.Write(path);
        return path;
    }();
    const std::string path =
        fuzz::FileWith(size > 0 && data[0] == '{' ? "edited.gltf" : "edited.glb", data, size);
    fuzz::Components c;
    if (!c.session.Open(map))
        __builtin_trap();
    CDocument& document = c.session.Document();
    Result<ImportPlan> plan = PlanGltfImport(document.Map(), path);
    if (!plan)
        return 0;
    for (bool deleteMissing : {false, true}) {
        ImportSummary(plan.Value(), deleteMissing);
        ImportDetails(document.Map(), plan.Value(), deleteMissing);
        auto edit = ImportEdit(document.Map(), plan.Value(), deleteMissing);
        if (edit && document.Apply(std::move(edit.Value())))
            (void)document.Undo();
    }
    if (document.IsModified())
        __builtin_trap(); // undone, the import leaves nothing to save
    return 0;
}
