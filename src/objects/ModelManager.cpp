#include "objects/ModelManager.h"

#include "map/MapComponent.h"
#include "map/TagRelations.h"

namespace vexlan {

CModelManager::CModelManager(const CMapReader& reader, CTagRelations& tags)
    : reader_(reader), tags_(tags), pcSlots_(kModelSlots), xboxSlots_(kModelSlots) {}

void CModelManager::SetMapInfo(uint32_t magic, uint32_t vertexBlock, uint32_t indexBlock) {
    magic_ = magic;
    vertexBlock_ = vertexBlock;
    indexBlock_ = indexBlock;
}

CPcModel* CModelManager::AddPcModel(TagId, const TagEntry& entry) {
    if (pcCount_ >= kModelSlots)
        return nullptr;
    CPcModel& model = pcSlots_[static_cast<size_t>(pcCount_++)];
    model.Init(ReadTagPath(reader_, entry.pathOffset, 0), vertexBlock_, indexBlock_);
    model.Load(reader_, magic_, entry.metaOffset);
    return &model;
}

CXboxModel* CModelManager::AddXboxModel(TagId, const TagEntry& entry) {
    if (xboxCount_ >= kModelSlots)
        return nullptr;
    CXboxModel& model = xboxSlots_[static_cast<size_t>(xboxCount_++)];
    model.Init(ReadTagPath(reader_, entry.pathOffset, 0));
    model.Load(reader_, magic_, entry.metaOffset);
    return &model;
}

void CModelManager::ResolveShaders() {
    for (int i = 0; i < pcCount_; ++i)
        pcSlots_[static_cast<size_t>(i)].ResolveShaders(tags_);
    for (int i = 0; i < xboxCount_; ++i)
        xboxSlots_[static_cast<size_t>(i)].ResolveShaders(tags_);
}

void CModelManager::Clear() {
    for (int i = 0; i < pcCount_; ++i)
        pcSlots_[static_cast<size_t>(i)].Clear();
    for (int i = 0; i < xboxCount_; ++i)
        xboxSlots_[static_cast<size_t>(i)].Clear();
    pcCount_ = xboxCount_ = 0;
    magic_ = vertexBlock_ = indexBlock_ = 0;
}

} // namespace vexlan
