// Saving without losing anything: compressed maps saved back compressed, backups that keep the map
// as it was, Save As and Save a Copy, and the way out when a map changed on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "session/DocumentFile.h"
#include "session/PlacementEdits.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using OC = ObjectClass;
using test::CTempDir;
using test::CTestContext;

mapwriter::PlacementDesc At(float x, float y, float z) {
    mapwriter::PlacementDesc p;
    p.x = x, p.y = y, p.z = z;
    return p;
}

// A map with two scenery objects at x = 1 and x = 2, its compressed form, and a session whose
// cache folder is a folder of its own.
struct Maps {
    Maps() {
        mapwriter::CMapWriter writer(7);
        mapwriter::ScenarioDesc scenario;
        scenario.objects[OC::Scenery] = {At(1, 0, 0), At(2, 0, 0)};
        scenario.objects[OC::Vehicles] = {At(3, 0, 0)};
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(Plain());
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
        original = test::ReadFileBytes(Plain());
        CTestContext packer(dir.Path().string());
        EXPECT_TRUE(packer.session.Open(Plain()));
        EXPECT_TRUE(packer.session.Compress(Packed()));
        packed = test::ReadFileBytes(Packed());
        std::filesystem::create_directories(Cache());
    }
    std::string Plain() const { return dir.File("level.map"); }
    std::string Packed() const { return dir.File("packed.map"); }
    std::string Cache() const { return dir.File("cache"); }
    // A session of its own, working in the cache folder.
    std::unique_ptr<CTestContext> Session() const {
        return std::make_unique<CTestContext>(Cache());
    }

    CTempDir dir;
    std::vector<uint8_t> original;
    std::vector<uint8_t> packed;
};

void MoveScenery(CSession& session, int index, float dx) {
    ASSERT_TRUE(
        session.Apply(MoveBy(session.Map().Scenario(), {OC::Scenery, index}, {dx, 0, 0, 0, 0, 0})));
}

float SceneryX(const CSession& session, int index) {
    return session.Map().Scenario().GetPlacement(OC::Scenery, index).x;
}

// The scenery x of the map at `path`, opened as plain or compressed in a session of its own.
float StoredX(const Maps& maps, const std::string& path, bool compressed, int index = 0) {
    std::unique_ptr<CTestContext> reader = maps.Session();
    EXPECT_TRUE(compressed ? reader->session.OpenCompressed(path) : reader->session.Open(path));
    return SceneryX(reader->session, index);
}

// Two maps differ only inside one placement's values (six floats), and in the header checksum
// (+0x64) that follows what was saved.
void ExpectOnlyOnePlacementChanged(const std::vector<uint8_t>& before,
                                   const std::vector<uint8_t>& after) {
    ASSERT_EQ(before.size(), after.size());
    size_t first = before.size(), last = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && (i < 0x64 || i >= 0x68)) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, before.size()) << "nothing changed";
    EXPECT_LT(last - first, 24u) << "bytes " << first << " to " << last << " changed";
}

// Open Compressed, edit, Save: the edit is in the compressed map (backed up first), which reopens
// with it and is a compressed map any tool expands; the working copy in the cache folder is never
// what the user saved, and goes with the map.
TEST(CompressedDocument, EditsAreSavedIntoTheCompressedMap) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    session.SetBackupRule(BackupRule::Once);
    ASSERT_TRUE(session.OpenCompressed(maps.Packed()));
    const CDocument& document = session.Document();
    EXPECT_TRUE(document.File().IsCompressed());
    EXPECT_EQ(document.File().Path(), maps.Packed());
    const std::string working = session.Map().File().Path();
    EXPECT_EQ(working, maps.dir.File("cache/cache.tmp"));

    MoveScenery(session, 0, 5);
    editor->messages.shown.clear();
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(editor->messages.shown, std::vector<std::string>{"Changes saved."});
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(test::ReadFileBytes(maps.Packed() + ".bak"), maps.packed);
    EXPECT_NE(test::ReadFileBytes(maps.Packed()), maps.packed);
    EXPECT_EQ(document.CheckOnDisk(), DiskChange::None); // our own save is no change
    EXPECT_EQ(StoredX(maps, maps.Packed(), true), 6.0f);

    // A second save goes to the same file; the backup keeps the map from before the first.
    MoveScenery(session, 1, 1);
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(test::ReadFileBytes(maps.Packed() + ".bak"), maps.packed);
    EXPECT_EQ(StoredX(maps, maps.Packed(), true, 1), 3.0f);

    session.Close();
    EXPECT_FALSE(std::filesystem::exists(working));

    // Expanded as the command-line tool's decompress does, the map is the original with the two
    // placements moved, and nothing else changed.
    CTestContext expander(maps.Cache());
    ASSERT_TRUE(expander.session.DecompressTo(maps.Packed(), maps.dir.File("expanded.map")));
    std::vector<uint8_t> expanded = test::ReadFileBytes(maps.dir.File("expanded.map"));
    ASSERT_GE(expanded.size(), maps.original.size());
    expanded.resize(maps.original.size()); // the expansion's padding
    // The plain map with the second move alone differs from it in the first placement only.
    std::unique_ptr<CTestContext> second = maps.Session();
    ASSERT_TRUE(second->session.Open(maps.Plain()));
    MoveScenery(second->session, 1, 1);
    ASSERT_TRUE(second->session.Save());
    ExpectOnlyOnePlacementChanged(test::ReadFileBytes(maps.Plain()), expanded);
    EXPECT_EQ(SceneryX(expander.session, 0), 6.0f);
    EXPECT_EQ(SceneryX(expander.session, 1), 3.0f);
}

// A compression that fails leaves the compressed map as it was, and the edits unsaved.
TEST(CompressedDocument, AFailedSaveLeavesTheCompressedMapWhole) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    ASSERT_TRUE(session.OpenCompressed(maps.Packed()));
    MoveScenery(session, 0, 5);
    // The folder of the compressed map takes no temporary: a folder stands where it would go.
    std::filesystem::create_directory(maps.Packed() + ".partial-" + std::to_string(::getpid()));
    EXPECT_EQ(session.Document().Save().Kind(), OutcomeKind::NotWrittenBack);
    EXPECT_EQ(test::ReadFileBytes(maps.Packed()), maps.packed);
    EXPECT_TRUE(session.Document().IsModified());
    std::filesystem::remove(maps.Packed() + ".partial-" + std::to_string(::getpid()));
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(StoredX(maps, maps.Packed(), true), 6.0f);
}

// Opening a compressed map while another one's working copy is open expands into a copy of its
// own; two programs sharing the cache folder each keep theirs, and both save.
TEST(CompressedDocument, EachOpenCompressedMapHasAWorkingCopyOfItsOwn) {
    Maps maps;
    std::filesystem::copy_file(maps.Packed(), maps.dir.File("other.map"));
    std::unique_ptr<CTestContext> first = maps.Session();
    ASSERT_TRUE(first->session.OpenCompressed(maps.Packed()));
    EXPECT_EQ(first->session.Map().File().Path(), maps.dir.File("cache/cache.tmp"));
    ASSERT_TRUE(first->session.OpenCompressed(maps.dir.File("other.map")));
    EXPECT_EQ(first->session.Map().File().Path(), maps.dir.File("cache/cache-2.tmp"));
    EXPECT_EQ(first->session.Document().File().Path(), maps.dir.File("other.map"));
    EXPECT_FALSE(std::filesystem::exists(maps.dir.File("cache/cache.tmp"))); // let go of

    std::unique_ptr<CTestContext> second = maps.Session(); // another program, the same folder
    ASSERT_TRUE(second->session.OpenCompressed(maps.Packed()));
    EXPECT_EQ(second->session.Map().File().Path(), maps.dir.File("cache/cache.tmp"));
    MoveScenery(first->session, 0, 10);
    MoveScenery(second->session, 0, 20);
    ASSERT_TRUE(first->session.Save());
    ASSERT_TRUE(second->session.Save());
    EXPECT_EQ(StoredX(maps, maps.dir.File("other.map"), true), 11.0f);
    EXPECT_EQ(StoredX(maps, maps.Packed(), true), 21.0f);
}

// A map opened by hand from the cache folder is never expanded over.
TEST(CompressedDocument, AMapOpenedFromTheCacheFolderIsNotExpandedOver) {
    Maps maps;
    std::filesystem::copy_file(maps.Plain(), maps.dir.File("cache/cache.tmp"));
    std::unique_ptr<CTestContext> editor = maps.Session();
    ASSERT_TRUE(editor->session.Open(maps.dir.File("cache/cache.tmp")));
    ASSERT_TRUE(editor->session.OpenCompressed(maps.Packed()));
    EXPECT_EQ(editor->session.Map().File().Path(), maps.dir.File("cache/cache-2.tmp"));
    EXPECT_EQ(test::ReadFileBytes(maps.dir.File("cache/cache.tmp")), maps.original);
}

// Another program rewrites the compressed map: Save refuses to write over it, Reload expands it
// anew, and Save As keeps the edits in a new file.
TEST(CompressedDocument, AChangedCompressedMapIsReloadedOrTheEditsRescued) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    ASSERT_TRUE(session.OpenCompressed(maps.Packed()));
    MoveScenery(session, 0, 5);
    {
        // The other program: the map with the second scenery moved, compressed over packed.map.
        std::unique_ptr<CTestContext> other = maps.Session();
        ASSERT_TRUE(other->session.Open(maps.Plain()));
        MoveScenery(other->session, 1, 100);
        ASSERT_TRUE(other->session.Compress(maps.Packed()));
    }
    const std::vector<uint8_t> theirs = test::ReadFileBytes(maps.Packed());
    EXPECT_NE(session.Document().CheckOnDisk(), DiskChange::None);
    EXPECT_EQ(session.Document().ChangedFile(), maps.Packed());
    const Outcome refused = session.Document().Save();
    EXPECT_EQ(refused.Kind(), OutcomeKind::ChangedOnDisk);
    EXPECT_EQ(refused.Told().subject, maps.Packed());
    EXPECT_EQ(test::ReadFileBytes(maps.Packed()), theirs);

    ASSERT_TRUE(session.SaveAs({maps.dir.File("mine.map"), FileKind::CompressedZlib}));
    EXPECT_EQ(StoredX(maps, maps.dir.File("mine.map"), true), 6.0f);
    EXPECT_EQ(StoredX(maps, maps.dir.File("mine.map"), true, 1), 2.0f);
    EXPECT_EQ(test::ReadFileBytes(maps.Packed()), theirs);

    ASSERT_TRUE(session.OpenCompressed(maps.Packed()));
    ASSERT_TRUE(session.Reload()); // expanded anew, as it is now
    EXPECT_EQ(SceneryX(session, 1), 102.0f);
    EXPECT_TRUE(session.Document().File().IsCompressed());
}

// The backup is written only while there is none: after any number of sessions of saves it holds
// the map as it was before it was first changed. Numbered backups keep each session's first state
// instead, the last five.
TEST(Backups, SessionsOfSavesKeepTheMapAsItWas) {
    const struct {
        BackupRule rule;
        int sessions;
    } cases[] = {{BackupRule::Once, 3}, {BackupRule::Numbered, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        Maps maps;
        const std::string map = maps.Plain();
        test::WriteFileBytes(map + ".~x~", {1}); // not a numbered backup: left alone
        std::vector<std::vector<uint8_t>> before;
        for (int s = 0; s < c.sessions; ++s) {
            before.push_back(test::ReadFileBytes(map));
            std::unique_ptr<CTestContext> editor = maps.Session();
            editor->session.SetBackupRule(c.rule);
            ASSERT_TRUE(editor->session.Open(map));
            MoveScenery(editor->session, 0, 1);
            ASSERT_TRUE(editor->session.Save());
            MoveScenery(editor->session, 0, 1);
            ASSERT_TRUE(editor->session.Save()); // the second save of a session backs up nothing
        }
        if (c.rule == BackupRule::Once) {
            EXPECT_EQ(test::ReadFileBytes(SingleBackupPath(map)), maps.original);
            EXPECT_FALSE(std::filesystem::exists(NumberedBackupPath(map, 1)));
            continue;
        }
        EXPECT_FALSE(std::filesystem::exists(SingleBackupPath(map)));
        for (int n = 1; n <= c.sessions; ++n) {
            SCOPED_TRACE(n);
            const bool kept = n > c.sessions - kNumberedBackupsKept;
            ASSERT_EQ(std::filesystem::exists(NumberedBackupPath(map, n)), kept);
            if (kept) {
                EXPECT_EQ(test::ReadFileBytes(NumberedBackupPath(map, n)), before[n - 1]);
            }
        }
        EXPECT_EQ(test::ReadFileBytes(map + ".~x~"), std::vector<uint8_t>{1});
    }
}

// Save As writes the map with its edits to the new file, and from then on the document is that
// file: later saves go there alone, and the history goes on.
TEST(SaveAs, LaterSavesGoOnlyToTheNewFile) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    session.SetBackupRule(BackupRule::Once);
    ASSERT_TRUE(session.Open(maps.Plain()));
    MoveScenery(session, 0, 5);
    const std::string copy = maps.dir.File("copy.map");
    editor->messages.shown.clear();
    ASSERT_TRUE(session.SaveAs({copy}));
    EXPECT_EQ(editor->messages.shown, std::vector<std::string>{"Saved the map as " + copy + "."});
    EXPECT_EQ(session.Document().File().Path(), copy);
    EXPECT_FALSE(session.Document().IsModified());
    EXPECT_EQ(session.Document().History().UndoLabel(), "Move Scenery 0");
    ExpectOnlyOnePlacementChanged(maps.original, test::ReadFileBytes(copy));

    MoveScenery(session, 1, 5);
    ASSERT_TRUE(session.Save());
    ASSERT_TRUE(session.Document().Undo());
    ASSERT_TRUE(session.Document().Undo());
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(test::ReadFileBytes(copy), maps.original); // both edits taken back, in the copy
    EXPECT_EQ(test::ReadFileBytes(maps.Plain()), maps.original);
    EXPECT_FALSE(std::filesystem::exists(maps.Plain() + ".bak"));

    // Compressed: the document is the compressed map.
    ASSERT_TRUE(session.Document().Redo());
    ASSERT_TRUE(session.SaveAs({maps.dir.File("copy-packed.map"), FileKind::CompressedZlib}));
    EXPECT_TRUE(session.Document().File().IsCompressed());
    EXPECT_EQ(StoredX(maps, maps.dir.File("copy-packed.map"), true), 6.0f);
    MoveScenery(session, 0, 1);
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(StoredX(maps, maps.dir.File("copy-packed.map"), true), 7.0f);
    EXPECT_EQ(test::ReadFileBytes(copy), maps.original);
    EXPECT_EQ(test::ReadFileBytes(maps.Packed()), maps.packed);

    // With nothing unsaved, from one compressed map to another, and back to a plain one: the
    // working copies go with the maps that needed them.
    const std::string working = session.Map().File().Path();
    ASSERT_TRUE(session.SaveAs({maps.dir.File("second-packed.map"), FileKind::CompressedZlib}));
    EXPECT_EQ(session.Document().File().Path(), maps.dir.File("second-packed.map"));
    EXPECT_FALSE(std::filesystem::exists(working));
    EXPECT_EQ(SceneryX(session, 0), 7.0f);
    const std::string secondWorking = session.Map().File().Path();
    ASSERT_TRUE(session.SaveAs({maps.dir.File("plain-again.map")}));
    EXPECT_FALSE(session.Document().File().IsCompressed());
    EXPECT_FALSE(std::filesystem::exists(secondWorking));
    EXPECT_EQ(StoredX(maps, maps.dir.File("plain-again.map"), false), 7.0f);
    EXPECT_EQ(StoredX(maps, maps.dir.File("second-packed.map"), true), 7.0f);
}

// The open map replaced on disk: Save refuses, Save As rescues the edits into a new file, made
// from the map as it was opened.
TEST(SaveAs, RescuesTheEditsOfAMapReplacedOnDisk) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    ASSERT_TRUE(session.Open(maps.Plain()));
    MoveScenery(session, 0, 5);
    test::WriteFileBytes(maps.dir.File("rebuilt.map"), std::vector<uint8_t>(4096, 7));
    std::filesystem::rename(maps.dir.File("rebuilt.map"), maps.Plain());
    EXPECT_FALSE(session.Save());
    EXPECT_EQ(test::ReadFileBytes(maps.Plain()), std::vector<uint8_t>(4096, 7));
    ASSERT_TRUE(session.SaveAs({maps.dir.File("rescued.map")}));
    ExpectOnlyOnePlacementChanged(maps.original, test::ReadFileBytes(maps.dir.File("rescued.map")));
    EXPECT_EQ(session.Document().CheckOnDisk(), DiskChange::None);
}

// What Save As and Save a Copy refuse: the working copy of the open compressed map, a copy over
// the document's own file, a copy of a map cut short under it. Nothing is written.
TEST(SaveAs, RefusesTargetsThatWouldLoseAMap) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    ASSERT_TRUE(session.OpenCompressed(maps.Packed()));
    MoveScenery(session, 0, 5);
    const std::string working = session.Map().File().Path();
    const std::vector<uint8_t> copy = test::ReadFileBytes(working);
    EXPECT_FALSE(session.SaveAs({working}));
    EXPECT_FALSE(session.SaveCopy({working}));
    EXPECT_FALSE(session.SaveCopy({maps.Packed()}));
    EXPECT_EQ(test::ReadFileBytes(working), copy);
    EXPECT_EQ(test::ReadFileBytes(maps.Packed()), maps.packed);
    EXPECT_TRUE(session.Document().IsModified());

    // Cut short under it, the map cannot give a whole copy.
    ASSERT_TRUE(session.Open(maps.Plain()));
    MoveScenery(session, 0, 5);
    std::filesystem::resize_file(maps.Plain(), maps.original.size() / 2);
    EXPECT_FALSE(session.SaveAs({maps.dir.File("cut.map")}));
    EXPECT_FALSE(std::filesystem::exists(maps.dir.File("cut.map")));
    EXPECT_TRUE(session.Document().IsModified());
}

// Written into by another program while open, the map is copied as it is now with the edits in
// it, and the user is warned to look at it: the edits are not lost, nor is the other program's
// work.
TEST(SaveAs, AMapChangedInPlaceIsCopiedWithAWarning) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    ASSERT_TRUE(session.Open(maps.Plain()));
    MoveScenery(session, 0, 5);
    std::vector<uint8_t> changed = maps.original;
    changed[100] ^= 0xFF; // in the header, which nobody reads
    test::WriteFileBytes(maps.Plain(), changed);
    editor->messages.shown.clear();
    ASSERT_TRUE(session.SaveAs({maps.dir.File("mixed.map")}));
    ASSERT_EQ(editor->messages.shown.size(), 2u);
    EXPECT_NE(editor->messages.shown[0].find("changed on disk"), std::string::npos);
    EXPECT_EQ(editor->messages.shown[1], "Saved the map as " + maps.dir.File("mixed.map") + ".");
    ExpectOnlyOnePlacementChanged(changed, test::ReadFileBytes(maps.dir.File("mixed.map")));
    EXPECT_EQ(test::ReadFileBytes(maps.Plain()), changed);
}

// Save a Copy and Save Map as Compressed write the map as it is in memory, unsaved edits
// included; the document stays the map it was, its edits unsaved.
TEST(SaveCopy, CopiesHoldTheUnsavedEdits) {
    Maps maps;
    std::unique_ptr<CTestContext> editor = maps.Session();
    CSession& session = editor->session;
    ASSERT_TRUE(session.Open(maps.Plain()));
    MoveScenery(session, 0, 5);
    ASSERT_TRUE(session.SaveCopy({maps.dir.File("copy.map")}));
    ASSERT_TRUE(session.SaveCopy({maps.dir.File("copy-packed.map"), FileKind::CompressedZlib}));
    editor->log.Clear();
    ASSERT_TRUE(session.Compress(maps.dir.File("as-compressed.map")));
    // The log names the map and the file the user named, not the scratch copies between them.
    EXPECT_EQ(editor->log.Lines()[0].text,
              "Saving to compressed file " + maps.dir.File("as-compressed.map") + "\n");
    EXPECT_EQ(editor->log.Lines()[1].text, "Compressing " + maps.Plain() + "\n");
    EXPECT_EQ(StoredX(maps, maps.dir.File("copy.map"), false), 6.0f);
    EXPECT_EQ(StoredX(maps, maps.dir.File("copy-packed.map"), true), 6.0f);
    EXPECT_EQ(StoredX(maps, maps.dir.File("as-compressed.map"), true), 6.0f);
    EXPECT_EQ(test::ReadFileBytes(maps.Plain()), maps.original);
    EXPECT_TRUE(session.Document().IsModified());
    EXPECT_EQ(session.Document().File().Path(), maps.Plain());
    for (const auto& entry : std::filesystem::directory_iterator(maps.Cache()))
        EXPECT_EQ(entry.path().extension(), ".lock") << entry.path(); // no scratch copy is left

    // Into the compressed map that is the document's own file, it is a save.
    ASSERT_TRUE(session.OpenCompressed(maps.Packed()));
    MoveScenery(session, 0, 5);
    ASSERT_TRUE(session.Compress(maps.Packed()));
    EXPECT_FALSE(session.Document().IsModified());
    EXPECT_EQ(StoredX(maps, maps.Packed(), true), 6.0f);
}

// A file opened for reading only takes no save into itself, neither Save nor Save As over it;
// Save As elsewhere writes a writable file of its own. Nothing is written into the first.
TEST(DocumentFile, AReadOnlyFileTakesNoSaveIntoItself) {
    Maps maps;
    struct CEdits : public IEditsToWrite {
        Outcome CheckRoom() const override { return Outcome::Ok(); }
        Outcome WriteInPlace(CMapFile&) override {
            ++written;
            return Outcome::Ok();
        }
        Outcome WriteInto(CMapFile&) const override { return Outcome::Ok(); }
        bool Unsaved() const override { return true; }
        int written = 0;
    } edits;
    CRecordingLog log;
    CNoWaitCursor wait;
    const FileSetup setup{maps.Cache(), log, wait};
    CMapFile map(log);
    auto file =
        CDocumentFile::Open(maps.Plain(), FileKind::Plain, FileAccess::ReadOnly, setup, map);
    ASSERT_TRUE(file.Succeeded());
    CDocumentFile& readOnly = *file.Value();
    EXPECT_TRUE(readOnly.IsReadOnly());
    ASSERT_TRUE(map.OpenFile(readOnly.MapPath()) && map.ReadIndex());
    for (const Outcome& refused :
         {readOnly.Save(map, edits), readOnly.SaveAs(map, {maps.Plain()}, edits).HowItEnded()}) {
        EXPECT_EQ(refused.Kind(), OutcomeKind::ReadOnly);
        EXPECT_EQ(refused.Told().subject, maps.Plain());
    }
    EXPECT_EQ(edits.written, 0);
    EXPECT_EQ(test::ReadFileBytes(maps.Plain()), maps.original);

    auto saved = readOnly.SaveAs(map, {maps.dir.File("mine.map")}, edits);
    ASSERT_TRUE(saved.Succeeded());
    EXPECT_FALSE(saved->file->IsReadOnly());
    EXPECT_EQ(saved->done.Kind(), OutcomeKind::Confirmed);
    EXPECT_EQ(test::ReadFileBytes(maps.dir.File("mine.map")), maps.original);
}

} // namespace
} // namespace vexlan
