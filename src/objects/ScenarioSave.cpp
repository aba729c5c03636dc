// Save: the records that differ from the file's are written where they are; a block that outgrew
// its place moves to new space at the end of the tag data.
#include "common/Bytes.h"
#include "common/Format.h"
#include "objects/PlacementEdit.h"
#include "objects/Scenario.h"
#include "objects/ScenarioLayout.h"

namespace vexlan {

namespace {

// What is appended stays on the 4-byte boundary the map's records keep.
constexpr uint64_t kAppendAlignment = 4;

// Bytes needed to reach the next multiple of 4. A length of 10 gives (4 - 2) % 4 = 2, and a length
// of 12 gives (4 - 0) % 4 = 0.
uint64_t PaddingAt(uint64_t length) {
    return (kAppendAlignment - length % kAppendAlignment) % kAppendAlignment;
}

} // namespace

// In kLayouts order, each class's records and then its palette if it has one: 9 record blocks and
// 6 palette blocks. CopyTo builds the same order.
std::vector<StoredBlock*> CScenario::Blocks() {
    std::vector<StoredBlock*> blocks;
    for (const ClassLayout& layout : kLayouts) {
        ScenarioObjectTable& table = tables_[IndexOf(layout.objectClass)];
        blocks.push_back(&table.records);
        if (layout.paletteRef != kNoPalette)
            blocks.push_back(&table.palette);
    }
    return blocks;
}

// Adds up what saving would append at the end of the tag data. Each over-capacity block in
// kLayouts order adds its alignment padding and its whole contents, with the extra counts applied
// to the asked class only. For example, an end of 1002 and 10 weapons over capacity add 2 + 920 =
// 922.
uint64_t CScenario::GrowthBytes(ObjectClass objectClass, int moreRecords, int morePalette) const {
    uint64_t length = map_.TagDataEnd();
    const uint64_t start = length;
    for (const ClassLayout& layout : kLayouts) {
        const ScenarioObjectTable& table = Table(layout.objectClass);
        const bool asked = layout.objectClass == objectClass;
        const int64_t records = table.records.Count() + (asked ? moreRecords : 0);
        if (records > table.records.capacity)
            length += PaddingAt(length) + static_cast<uint64_t>(records) * layout.recordSize;
        if (layout.paletteRef == kNoPalette)
            continue;
        const int64_t entries = table.palette.Count() + (asked ? morePalette : 0);
        if (entries > table.palette.capacity)
            length += PaddingAt(length) + static_cast<uint64_t>(entries) * kPaletteEntrySize;
    }
    return length - start;
}

// Ok when nothing is loaded or nothing must move. Otherwise the map decides whether the tag data
// can grow by that much given the largest BSP. With None the refusal reads as a failed save; with
// a class, it names that class.
Outcome CScenario::CheckRoom(ObjectClass objectClass, int moreRecords, int morePalette) const {
    if (!loaded_)
        return Outcome::Ok();
    const uint64_t bytes = GrowthBytes(objectClass, moreRecords, morePalette);
    if (bytes == 0)
        return Outcome::Ok();
    const auto why = map_.WhyTagDataCannotGrow(bytes, largestBsp_);
    if (!why)
        return Outcome::Ok();
    if (objectClass == ObjectClass::None)
        return Outcome::Refused(OutcomeKind::NoRoom,
                                "Could not save changes: " + *why + " Nothing was written.");
    return Outcome::Refused(OutcomeKind::NoRoom,
                            Format("There is no room for another %s: ", SingularOf(objectClass)) +
                                *why,
                            LabelOf(objectClass));
}

// Writes copies, so a failed save leaves the blocks' offsets, capacities and saved bytes as they
// were. Only after full success are the updated copies moved back.
Outcome CScenario::SaveTo(CMapFile& file) {
    std::vector<StoredBlock*> own = Blocks();
    std::vector<StoredBlock> blocks;
    for (const StoredBlock* block : own)
        blocks.push_back(*block);
    Outcome written = WriteBlocks(file, blocks);
    // Only a whole save moves what the blocks know of the file; otherwise the next save writes
    // everything again.
    if (written) {
        for (size_t i = 0; i < own.size(); ++i)
            *own[i] = std::move(blocks[i]);
    }
    return written;
}

// Writes to another file while this scenario's blocks keep describing their own file; offsets
// updated by moves are dropped with the copies.
Outcome CScenario::CopyTo(CMapFile& file) const {
    std::vector<StoredBlock> blocks;
    for (const ClassLayout& layout : kLayouts) {
        const ScenarioObjectTable& table = Table(layout.objectClass);
        blocks.push_back(table.records);
        if (layout.paletteRef != kNoPalette)
            blocks.push_back(table.palette);
    }
    return WriteBlocks(file, blocks);
}

// The room check comes first, so a refusal writes nothing. After it passes, every block is written
// even if an earlier one failed, and any failure makes the whole result a failure.
Outcome CScenario::WriteBlocks(CMapFile& file, std::vector<StoredBlock>& blocks) const {
    if (!loaded_)
        return Outcome::Ok(); // a map without a scenario has nothing to write
    if (Outcome room = CheckRoom(); !room)
        return room;
    bool written = true;
    for (StoredBlock& block : blocks)
        written &= SaveBlock(file, block);
    // The caller says what the write was for.
    return written ? Outcome::Ok()
                   : Outcome::Failed(Notice(OutcomeKind::IoFailure).About(file.Path()));
}

// ref is the file position of the block's reference in the scenario header, holding its count and
// pointer.
bool CScenario::SaveBlock(CMapFile& file, StoredBlock& block) const {
    CMapReader& writer = file.Reader();
    const uint32_t size = block.recordSize;
    const int32_t count = block.Count();
    const uint64_t ref = uint64_t{headerOffset_} + block.refAt;
    bool written = true;
    // The whole block is appended after padding. Its offset points past the padding, its capacity
    // becomes its count, and the header pointer gets the offset plus magic.
    if (block.MustMove()) {
        std::vector<uint8_t> moved(PaddingAt(file.TagDataEnd()), 0);
        const size_t padding = moved.size();
        moved.insert(moved.end(), block.bytes.begin(), block.bytes.end());
        const auto at = file.AppendTagData(moved);
        if (!at)
            return false;
        block.offset = *at + static_cast<uint32_t>(padding);
        block.capacity = count;
        const uint32_t address = block.offset + map_.Magic();
        written &= writer.Write(ref + kBlockRefPointer, &address, sizeof address);
    } else {
        // Writes only records past the saved count or differing from the saved copy.
        for (int32_t i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(i) * size;
            if (i < block.SavedCount() &&
                std::equal(block.bytes.begin() + at, block.bytes.begin() + at + size,
                           block.saved.begin() + at))
                continue;
            written &= writer.Write(uint64_t{block.offset} + at, block.bytes.data() + at, size);
        }
    }
    // Positions from count up to the saved count are overwritten with the mark. For example, a
    // saved count of 7 and a count of 5 mark records 5 and 6.
    if (!block.MustMove()) {
        // Records a delete left behind are marked as room that a later open may take.
        const std::vector<uint8_t> freed = FreedSlot(size);
        for (int32_t i = count; i < block.SavedCount(); ++i)
            written &= writer.Write(uint64_t{block.offset} + static_cast<uint64_t>(i) * size,
                                    freed.data(), size);
    }
    // The header count is written only when it changed.
    if (count != block.SavedCount())
        written &= writer.Write(ref + kBlockRefCount, &count, sizeof count);
    // The saved copy moves on only when every write succeeded, so a failed save writes the same
    // records again next time.
    if (written)
        block.saved = block.bytes;
    return written;
}

} // namespace vexlan
