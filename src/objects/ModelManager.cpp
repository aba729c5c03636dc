/*
 * Keeps loaded models in two fixed-size slot arrays, one per layout, each with a count of used
 * slots. LoadModels walks the map's tag entries and fills a slot for each local mode or mod2 tag.
 * It returns the tag id, the layout flag and the slot, and lookups and shader resolution cover
 * only filled slots.
 */
#include "objects/ModelManager.h"

#include "format/TagPath.h"

namespace vexlan {

// Both arrays are sized once here and not resized in this file, so returned model pointers stay
// valid.
CModelManager::CModelManager(const CMapFile& map)
    : map_(map), pcSlots_(kModelSlots), xboxSlots_(kModelSlots) {}

std::vector<ModelRegistration> CModelManager::LoadModels() {
    std::vector<ModelRegistration> loaded;
    for (const TagEntry& entry : map_.Entries()) {
        if (entry.external)
            continue; // its data is not in this map
        if (entry.classCode == tagclass::kMode)
            loaded.push_back({entry.id, true, AddXboxModel(entry)});
        else if (entry.classCode == tagclass::kMod2)
            loaded.push_back({entry.id, false, AddPcModel(entry)});
    }
    return loaded;
}

ModelSlot CModelManager::AddPcModel(const TagEntry& entry) {
    // Once every slot of a layout is used, further models get kNoModel and are not read.
    if (pcCount_ >= kModelSlots)
        return kNoModel;
    const CMapReader& reader = map_.Reader();
    const uint32_t vertexBlock = map_.IndexHeader().modelDataOffset;
    CPcModel& model = pcSlots_[static_cast<size_t>(pcCount_)];
    // The index block sits the model index offset after the vertex block.
    model.Init(ReadTagPath(reader, entry.pathOffset, 0), vertexBlock,
               vertexBlock + map_.IndexHeader().modelIndexOffset);
    model.Load(reader, map_.Magic(), entry.metaOffset);
    return pcCount_++;
}

ModelSlot CModelManager::AddXboxModel(const TagEntry& entry) {
    if (xboxCount_ >= kModelSlots)
        return kNoModel;
    CXboxModel& model = xboxSlots_[static_cast<size_t>(xboxCount_)];
    model.Init(ReadTagPath(map_.Reader(), entry.pathOffset, 0));
    model.Load(map_.Reader(), map_.Magic(), entry.metaOffset);
    return xboxCount_++;
}

const CPcModel* CModelManager::PcModel(ModelSlot slot) const {
    // A negative slot, or one at or past the filled count, gives null.
    return slot >= 0 && slot < pcCount_ ? &pcSlots_[static_cast<size_t>(slot)] : nullptr;
}

const CXboxModel* CModelManager::XboxModel(ModelSlot slot) const {
    return slot >= 0 && slot < xboxCount_ ? &xboxSlots_[static_cast<size_t>(slot)] : nullptr;
}

void CModelManager::ResolveShaders(const CTagRelations& tags) {
    for (int i = 0; i < pcCount_; ++i)
        pcSlots_[static_cast<size_t>(i)].ResolveShaders(tags);
    for (int i = 0; i < xboxCount_; ++i)
        xboxSlots_[static_cast<size_t>(i)].ResolveShaders(tags);
}

} // namespace vexlan
