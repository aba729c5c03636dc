// The map file: header, tag index, address translation, tag paths and the closed state.
#include <gtest/gtest.h>

#include "common/Bytes.h"
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "common/Colours.h"
#include "common/Format.h"
#include "format/TagPath.h"
#include "session/PlacementEdits.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::CMapWriter;
using test::CTempDir;
using test::CTestContext;

struct VersionCase {
    int32_t version;
    uint32_t indexHeaderSize;
    bool translated;
};

class MapVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(MapVersionTest, MagicAndFirstEntryFollowTheIndexHeaderSize) {
    const VersionCase c = GetParam();
    CTempDir dir;
    CMapWriter writer(c.version);
    mapwriter::AddBitmapTag(writer, "levels\\test\\first");
    writer.ModelVertexBlock().AppendZeros(64);
    writer.ModelIndexBlock().AppendZeros(32);
    writer.Write(dir.File("v.map"));
    const std::vector<uint8_t> bytes = writer.Build();

    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("v.map")));
    const CMapFile& map = context.session.Map().File();
    const uint32_t index = writer.IndexOffset();
    uint32_t tagArrayAddress;
    std::memcpy(&tagArrayAddress, bytes.data() + index, 4);
    const uint32_t expectedMagic = c.translated ? tagArrayAddress - (index + c.indexHeaderSize) : 0;
    EXPECT_EQ(map.Magic(), expectedMagic);
    ASSERT_EQ(map.Entries().size(), 1u);
    EXPECT_EQ(map.GetTagName(0), "levels\\test\\first");
    EXPECT_EQ(map.Entries()[0].classCode, tagclass::kBitm);

    uint32_t storedModelData;
    std::memcpy(&storedModelData, bytes.data() + index + 0x14, 4);
    const uint32_t expectedModelData =
        c.version == 5 ? storedModelData - expectedMagic : storedModelData;
    EXPECT_EQ(map.IndexHeader().modelDataOffset, expectedModelData);
}

// Written maps are laid out as real ones: raw data and model blocks after the header, then the
// tag index and the tag data, which end the file; the header's tag data size covers both, and
// the index is loaded at the memory base.
TEST_P(MapVersionTest, TheTagIndexAndTagDataEndTheFile) {
    const VersionCase c = GetParam();
    CMapWriter writer(c.version);
    const TagId tag = mapwriter::AddBitmapTag(writer, "levels\\test\\first");
    writer.Meta(tag).AppendZeros(100);
    writer.AddRaw().AppendZeros(5000);
    writer.ModelVertexBlock().AppendZeros(64);
    const std::vector<uint8_t> bytes = writer.Build();
    const uint32_t index = LoadAt<uint32_t>(bytes.data(), 0x10);
    EXPECT_EQ(index, writer.IndexOffset());
    EXPECT_GT(index, 0x800u + 5000u + 64u);
    EXPECT_EQ(LoadAt<uint32_t>(bytes.data(), 0x08), bytes.size());
    EXPECT_EQ(LoadAt<uint32_t>(bytes.data(), 0x14), bytes.size() - index);
    const uint32_t base = c.version == 5    ? 0x803A6000u
                          : c.version == 13 ? 0x50000000u
                                            : 0x40440000u;
    EXPECT_EQ(LoadAt<uint32_t>(bytes.data(), index), base + c.indexHeaderSize);
    EXPECT_EQ(writer.Magic(), base - index);
}

INSTANTIATE_TEST_SUITE_P(Versions, MapVersionTest,
                         ::testing::Values(VersionCase{7, 40, true}, VersionCase{5, 36, true},
                                           VersionCase{609, 40, true}, VersionCase{13, 40, true}));

// Maps of other versions would be misread, so they are refused with their number, and nothing of
// them is loaded. The PC trial states its version at 0x588.
TEST(MapFile, OtherVersionsAreRefusedWithTheirNumber) {
    CTempDir dir;
    CMapWriter good(7);
    mapwriter::AddBitmapTag(good, "good\\tag");
    good.Write(dir.File("good.map"));
    std::vector<uint8_t> trial = good.Build();
    StoreAt<int32_t>(trial.data(), 0x004, 0x2C0);
    StoreAt<int32_t>(trial.data(), 0x588, 6);
    const struct {
        int32_t version;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {6, CMapWriter(6).Build()}, {12, CMapWriter(12).Build()}, {99, CMapWriter(99).Build()},
        {0, CMapWriter(0).Build()}, {-7, CMapWriter(-7).Build()}, {6, trial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        test::WriteFileBytes(dir.File("other.map"), c.bytes);
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("good.map")));
        context.log.Clear();
        context.messages.shown.clear();
        EXPECT_FALSE(context.session.Open(dir.File("other.map")));
        ASSERT_EQ(context.log.Lines().size(), 2u);
        EXPECT_EQ(context.log.Lines()[1].text, Format("Unsupported map version %d.\n", c.version));
        EXPECT_EQ(context.log.Lines()[1].tone, Tone::Failure);
        EXPECT_EQ(context.messages.shown,
                  std::vector<std::string>{Format(
                      "This map's version (%d) is not supported. Vexlan opens Xbox (5), PC (7), "
                      "Custom Edition (609) and re-release (13) maps.",
                      c.version)});
        // The map open before stays open, as it was.
        EXPECT_TRUE(context.session.Map().File().IsLoaded());
        EXPECT_EQ(context.session.Map().File().Path(), dir.File("good.map"));
        EXPECT_EQ(context.session.Map().Tags().Count(), 1u);
        EXPECT_EQ(context.session.Map().Textures().Count(), 1u);
        // With no map open, nothing of the refused one is loaded.
        CTestContext fresh;
        EXPECT_FALSE(fresh.session.Open(dir.File("other.map")));
        EXPECT_FALSE(fresh.session.Map().File().IsLoaded());
        EXPECT_EQ(fresh.session.Map().File().Layout(), MapLayout::None);
        EXPECT_EQ(fresh.session.Map().Tags().Count(), 0u);
        EXPECT_EQ(fresh.session.Map().Textures().Count(), 0u);
    }
}

// A Custom Edition map holds external tags, whose +0x14 numbers a resource; PC maps of both
// kinds hold tags without metadata (structure BSPs, whose entries give no address). Those have no
// size, and each other tag's metadata runs on to the next tag that has some: measured up to an
// unset entry, it would wrap around to a huge size. Version 7 reads +0x18 as nothing.
TEST(MapFile, SizesPassOverExternalAndUnsetTags) {
    for (int32_t version : {609, 7}) {
        SCOPED_TRACE(version);
        CTempDir dir;
        CMapWriter writer(version);
        mapwriter::AddBitmapTag(writer, "a\\first");
        const TagId external = mapwriter::AddBitmapTag(writer, "a\\external");
        writer.Overrides(external).resourceIndex = 3;
        const TagId unset = writer.AddTag("sbsp", "", "", "a\\bsp");
        writer.Overrides(unset).metaAddress = 0;
        mapwriter::AddBitmapTag(writer, "a\\last");
        writer.Write(dir.File("m.map"));
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("m.map")));
        const CMapFile& map = context.session.Map().File();
        const std::vector<TagEntry>& entries = map.Entries();
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[1].external, version == 609);
        EXPECT_EQ(entries[1].resourceIndex, version == 609 ? 3u : 0u);
        EXPECT_EQ(entries[1].metaOffset, 0u); // never read as an address
        EXPECT_EQ(entries[2].metaOffset, 0u);
        EXPECT_EQ(map.MetaSize(0), entries[3].metaOffset - entries[0].metaOffset);
        EXPECT_EQ(map.MetaSize(1), 0u);
        EXPECT_EQ(map.MetaSize(2), 0u);
        EXPECT_EQ(map.MetaSize(3), map.Reader().Length() - entries[3].metaOffset);
    }
}

TEST(MapFile, ClassCodesAreStoredReversedAndHeldInReadingOrder) {
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::AddBitmapTag(writer, "a\\b");
    const std::vector<uint8_t> bytes = writer.Build();
    test::WriteFileBytes(dir.File("m.map"), bytes);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(bytes.data()) + writer.IndexOffset() + 40, 4),
        "mtib");
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    EXPECT_EQ(ClassText(context.session.Map().File().Entries()[0].classCode), "bitm");
}

// An address below the magic points before the file: offset 0, which is no metadata at all.
TEST(MapFile, MetadataBelowTheMagicGivesOffsetZeroAndNoSize) {
    CTempDir dir;
    CMapWriter writer(7);
    const TagId first = mapwriter::AddBitmapTag(writer, "a\\first");
    mapwriter::AddBitmapTag(writer, "a\\second");
    writer.Overrides(first).metaAddress = 0x10; // far below the magic
    writer.Write(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    const CMapFile& map = context.session.Map().File();
    EXPECT_EQ(map.Entries()[0].metaOffset, 0u);
    EXPECT_EQ(map.MetaSize(0), 0u); // not the header and everything up to the next tag
    // The last tag's metadata runs to the end of the file.
    EXPECT_EQ(map.MetaSize(1), map.Reader().Length() - map.Entries()[1].metaOffset);
}

// A file that is not a map, whatever its name, is told so: its header lacks the 'head' and 'foot'
// literals, and a message about the "version" in its fifth to eighth bytes would mislead. The
// open map stays open.
TEST(MapFile, FilesWithoutTheHeaderLiteralsAreNoMaps) {
    CTempDir dir;
    CMapWriter good(7);
    mapwriter::AddBitmapTag(good, "good\\tag");
    good.Write(dir.File("good.map"));
    std::string text;
    while (text.size() < 6000)
        text += "Notes for the next level: the bridge needs more cover.\n";
    std::vector<uint8_t> noFoot = good.Build();
    StoreAt<uint32_t>(noFoot.data(), 0x7FC, 0);
    std::vector<uint8_t> zeros(8192, 0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"text", {text.begin(), text.end()}, ""},
        {"short text", {text.begin(), text.begin() + 100}, ""},
        {"zeros", zeros, ""},
        {"a map header without its foot", noFoot, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("notes.map");
        test::WriteFileBytes(path, c.bytes);
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("good.map")));
        context.messages.shown.clear();
        EXPECT_FALSE(context.session.Open(path));
        const std::string expected = path + " is not a map file" + c.reason + ".";
        EXPECT_EQ(context.messages.shown, std::vector<std::string>{expected});
        EXPECT_EQ(context.log.Lines().back().text, expected + "\n");
        EXPECT_EQ(context.log.Lines().back().tone, Tone::Failure);
        EXPECT_EQ(context.session.Map().File().Path(), dir.File("good.map"));
        EXPECT_EQ(test::ReadFileBytes(path), c.bytes);
    }
    // The PC trial's reordered header is refused for its version, whatever stands at 0x000.
    std::vector<uint8_t> trial(4096, 0);
    StoreAt<int32_t>(trial.data(), 0x588, 6);
    test::WriteFileBytes(dir.File("trial.map"), trial);
    CTestContext context;
    EXPECT_FALSE(context.session.Open(dir.File("trial.map")));
    EXPECT_EQ(context.log.Lines().back().text, "Unsupported map version 6.\n");
}

TEST(MapFile, NameWithoutTerminatorFillsAll128Bytes) {
    CTempDir dir;
    CMapWriter writer(7);
    const TagId tag = mapwriter::AddBitmapTag(writer, "");
    writer.Overrides(tag).pathBytes = std::vector<uint8_t>(200, 'n');
    writer.Write(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    EXPECT_EQ(context.session.Map().File().GetTagName(0), std::string(128, 'n'));
}

TEST(MapFile, TagCountZeroLoadsNothingAndGivesBaseZero) {
    CTempDir dir;
    CMapWriter writer(7);
    writer.Write(dir.File("empty.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("empty.map")));
    EXPECT_TRUE(context.session.Map().File().Entries().empty());
    EXPECT_EQ(context.session.Map().Tags().Count(), 0u);
    EXPECT_EQ(context.session.Map().Tags().IndexOf(0), -1);
    EXPECT_FALSE(context.log.Has(Tone::Failure));
}

TEST(MapFile, OpenLogsTheFileAndCompilesRelations) {
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::AddBitmapTag(writer, "a\\b");
    writer.Write(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    ASSERT_GE(context.log.Lines().size(), 2u);
    EXPECT_EQ(context.log.Lines()[0].text, "Opening file: " + dir.File("m.map") + "\n");
    EXPECT_EQ(context.log.Lines()[0].tone, Tone::Heading);
    EXPECT_EQ(context.log.Lines()[1].text, "Compiling Tag Relationships...\n");
}

TEST(MapFile, SecondOpenReplacesTheFirstMap) {
    CTempDir dir;
    CMapWriter first(7);
    mapwriter::AddBitmapTag(first, "first\\one");
    mapwriter::AddBitmapTag(first, "first\\two");
    first.Write(dir.File("first.map"));
    CMapWriter second(5);
    mapwriter::AddBitmapTag(second, "second\\only");
    second.Write(dir.File("second.map"));

    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("first.map")));
    context.session.Close(); // as Close does
    ASSERT_TRUE(context.session.Open(dir.File("second.map")));
    EXPECT_EQ(context.session.Map().File().Entries().size(), 1u);
    EXPECT_EQ(context.session.Map().File().GetTagName(0), "second\\only");
    EXPECT_EQ(context.session.Map().Tags().Count(), 1u);
    EXPECT_EQ(context.session.Map().File().Version(), 5);
}

TEST(MapFile, MissingFileFailsWithOneRedLineAndABox) {
    CTempDir dir;
    CTestContext context;
    EXPECT_FALSE(context.session.Open(dir.File("nothing.map")));
    ASSERT_EQ(context.log.Lines().size(), 1u);
    EXPECT_EQ(context.log.Lines()[0].text, dir.File("nothing.map") + " does not exist.\n");
    EXPECT_EQ(context.log.Lines()[0].tone, Tone::Failure);
    EXPECT_EQ(context.messages.shown,
              std::vector<std::string>{dir.File("nothing.map") + " does not exist."});
    EXPECT_FALSE(context.session.Map().File().IsLoaded());
}

// Files that are not maps: each fails with a red line and a message box, then a real map opens.
TEST(MapFile, FilesThatAreNotMapsFailCleanly) {
    CTempDir dir;
    CMapWriter good(7);
    mapwriter::AddBitmapTag(good, "good\\tag");
    good.Write(dir.File("good.map"));
    const std::vector<uint8_t> valid = good.Build();

    std::vector<std::vector<uint8_t>> broken;
    broken.push_back({'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'});
    broken.push_back(std::vector<uint8_t>(valid.begin(), valid.begin() + 0x810)); // index cut short
    CMapWriter farIndex(7);
    farIndex.SetIndexOffsetOverride(0x7FFFFFF0);
    broken.push_back(farIndex.Build());
    CMapWriter hugeCount(7);
    hugeCount.SetTagCountOverride(0x7FFFFFFF);
    broken.push_back(hugeCount.Build());
    CMapWriter negativeCount(7);
    negativeCount.SetTagCountOverride(-5);
    broken.push_back(negativeCount.Build());

    for (size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        test::WriteFileBytes(dir.File("bad.map"), broken[i]);
        CTestContext context;
        EXPECT_FALSE(context.session.Open(dir.File("bad.map")));
        EXPECT_FALSE(context.session.Map().File().IsLoaded());
        EXPECT_TRUE(context.log.Has(Tone::Failure));
        EXPECT_EQ(context.messages.shown.size(), 1u);
        EXPECT_FALSE(context.session.Save());
        ASSERT_TRUE(context.session.Open(dir.File("good.map")));
        EXPECT_EQ(context.session.Map().File().GetTagName(0), "good\\tag");
    }
}

// ReadTagPath accepts only what looks like a tag path.
TEST(ReadTagPath, RejectsEverythingThatIsNotATagPath) {
    CTempDir dir;
    CMapWriter writer(7);
    const std::string longPath = "levels\\" + std::string(193, 'x');
    const TagId good = mapwriter::AddBitmapTag(writer, "levels\\good");
    const TagId capital = mapwriter::AddBitmapTag(writer, "Levels\\bad");
    const TagId digit = mapwriter::AddBitmapTag(writer, "lev1\\bad");
    const TagId underscore = mapwriter::AddBitmapTag(writer, "le_v\\bad");
    const TagId longTag = mapwriter::AddBitmapTag(writer, longPath);
    writer.Write(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    const CMapReader& reader = context.session.Map().File().Reader();
    const uint32_t magic = context.session.Map().File().Magic();

    EXPECT_EQ(ReadTagPath(reader, writer.PathAddress(good), magic), "levels\\good");
    EXPECT_EQ(ReadTagPath(reader, writer.PathAddress(capital), magic), "");
    EXPECT_EQ(ReadTagPath(reader, writer.PathAddress(digit), magic), "");
    EXPECT_EQ(ReadTagPath(reader, writer.PathAddress(underscore), magic), "");
    EXPECT_EQ(ReadTagPath(reader, writer.PathAddress(longTag), magic), longPath.substr(0, 127));
    EXPECT_EQ(ReadTagPath(reader, 0x80000000u, magic), "");
    EXPECT_EQ(ReadTagPath(reader, 0x64636261u, 0), ""); // the bytes "abcd"
    EXPECT_EQ(ReadTagPath(reader, 0x5C5C5C5Cu, 0), ""); // four backslashes
    EXPECT_EQ(ReadTagPath(reader, magic, magic), "");
    EXPECT_EQ(ReadTagPath(reader, static_cast<uint32_t>(reader.Length()) + magic, magic), "");
    EXPECT_EQ(ReadTagPath(reader, 0xFFFFFFF0u + magic, magic), "");
}

TEST(MapReader, BlocksOutsideTheFileAreEmptyAndReportedOnce) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("f.bin"), std::vector<uint8_t>(100, 7));
    CSeekableFile file;
    ASSERT_TRUE(file.OpenReadOnly(dir.File("f.bin")));
    CRecordingLog log;
    CMapReader reader(file, log);
    reader.Attach();
    std::vector<uint8_t> out;
    EXPECT_TRUE(reader.ReadBlock(90, 5, 2, out, "fits"));
    EXPECT_EQ(out.size(), 10u);
    EXPECT_FALSE(reader.ReadBlock(90, 6, 2, out, "one byte too many"));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(reader.ReadBlock(0, INT64_MAX, 0xFFFFFFFF, out, "overflowing"));
    EXPECT_FALSE(reader.ReadBlock(0xFFFFFFFFFFFFFFF0ull, 1, 32, out, "wrapping offset"));
    EXPECT_FALSE(reader.ReadBlock(0, -1, 4, out, "negative count"));
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_NE(log.Lines()[0].text.find("one byte too many"), std::string::npos);
    EXPECT_EQ(log.Lines()[0].tone, Tone::Failure);

    uint8_t padded[8];
    reader.ReadPadded(96, padded, sizeof padded);
    EXPECT_EQ(padded[3], 7);
    EXPECT_EQ(padded[4], 0);
}

// Another program cuts the file short after it was opened: our own reads of the cut part fail
// as reads outside the file do, with one red line that says why, and never fault.
TEST(MapReader, ReadsOfAFileCutShortFailCleanly) {
    CTempDir dir;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    test::WriteFileBytes(dir.File("f.bin"), std::vector<uint8_t>(page * 4, 7));
    CSeekableFile file;
    ASSERT_TRUE(file.OpenReadWrite(dir.File("f.bin")));
    CRecordingLog log;
    CMapReader reader(file, log);
    reader.Attach();
    ASSERT_EQ(::truncate(dir.File("f.bin").c_str(), static_cast<off_t>(page)), 0);

    uint8_t buffer[16];
    EXPECT_FALSE(reader.Read(page * 2, buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(reader.WasCutShort());
    EXPECT_EQ(reader.Length(), page);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].tone, Tone::Failure);
    EXPECT_NE(log.Lines()[0].text.find("cut short"), std::string::npos);
    EXPECT_TRUE(reader.Read(page - 16, buffer, sizeof buffer)); // what is left still reads
    EXPECT_EQ(buffer[15], 7);
    std::vector<uint8_t> out;
    EXPECT_FALSE(reader.ReadBlock(page, 2, 8, out, "cut block"));
    EXPECT_FALSE(reader.Write(page * 3, buffer, sizeof buffer)); // and nothing grows the file again
    EXPECT_EQ(std::filesystem::file_size(dir.File("f.bin")), page);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.SkippedCount(), 1);
}

// A view is the mapped bytes themselves, checked as ReadBlock checks a copy; it ends with the
// mapping it looks into and is then never read.
TEST(MapReader, ViewsAreTheMappedBytesAndEndWithTheMapping) {
    CTempDir dir;
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    test::WriteFileBytes(dir.File("f.bin"), bytes);
    CSeekableFile file;
    ASSERT_TRUE(file.OpenReadOnly(dir.File("f.bin")));
    CRecordingLog log;
    CMapReader reader(file, log);
    reader.Attach();
    CMapView view;
    ASSERT_TRUE(reader.ViewBlock(11, 5, 2, view, "fits"));
    ASSERT_EQ(view.size(), 10u);
    EXPECT_EQ(view.data()[0], 11);
    EXPECT_EQ(view.data()[9], 20);
    CMapArray<uint16_t> words;
    ASSERT_TRUE(reader.ViewArray(11, 2, 2, words, "odd address"));
    EXPECT_EQ(words[1], 13 | 14 << 8); // read whatever the alignment
    CMapView outside;
    EXPECT_FALSE(reader.ViewBlock(90, 6, 2, outside, "one byte too many"));
    EXPECT_TRUE(outside.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("one byte too many"), std::string::npos);

    reader.Attach(); // mapped afresh, as a reload does
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_EQ(view.size(), 0u);
    EXPECT_TRUE(words.empty());
    ASSERT_TRUE(reader.ViewBlock(11, 5, 2, view, "again"));
    file.Close();
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_TRUE(view.empty());
}

// Read without a mapping, a view holds its own copy, which stays good after the file went.
TEST(MapReader, ViewsOfAnUnmappedFileAreCopies) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("f.bin"), std::vector<uint8_t>(64, 9));
    CSeekableFile file;
    ASSERT_TRUE(file.OpenReadOnly(dir.File("f.bin")));
    CRecordingLog log;
    CMapReader reader(file, log);
    reader.Attach(false);
    CMapView view;
    ASSERT_TRUE(reader.ViewBlock(60, 1, 4, view, "tail"));
    file.Close();
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(view.data()[3], 9);
}

// Another program cuts the file short under a view: reading the view (as GL does when it takes
// vertices) finds zeros where the file ended, and never faults.
TEST(MapReader, AViewOfAFileCutShortReadsZerosPastTheCut) {
    CTempDir dir;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    test::WriteFileBytes(dir.File("f.bin"), std::vector<uint8_t>(page * 4, 7));
    CSeekableFile file;
    ASSERT_TRUE(file.OpenReadWrite(dir.File("f.bin")));
    CRecordingLog log;
    CMapReader reader(file, log);
    reader.Attach();
    CMapView view;
    ASSERT_TRUE(reader.ViewBlock(0, 4, static_cast<uint64_t>(page), view, "whole file"));
    ASSERT_EQ(::truncate(dir.File("f.bin").c_str(), static_cast<off_t>(page)), 0);
    std::vector<uint8_t> seen(view.data(), view.data() + view.size());
    EXPECT_EQ(seen[page - 1], 7);
    EXPECT_EQ(seen[page * 2], 0);
    EXPECT_TRUE(file.MappingDamaged());
}

struct DiskCase {
    const char* what;
    std::function<void(const CTempDir&)> change;
    DiskChange expected;
};

// Whatever another program does to the open map's file is seen, and our own saves are not.
TEST(MapFile, ChangesOnDiskAreToldApartFromOurOwnSaves) {
    const std::vector<DiskCase> cases = {
        {"nothing", [](const CTempDir&) {}, DiskChange::None},
        {"written in place",
         [](const CTempDir& dir) {
             auto bytes = test::ReadFileBytes(dir.File("m.map"));
             bytes.push_back(0);
             test::WriteFileBytes(dir.File("m.map"), bytes);
         },
         DiskChange::Changed},
        {"cut short",
         [](const CTempDir& dir) {
             std::filesystem::resize_file(dir.File("m.map"),
                                          std::filesystem::file_size(dir.File("m.map")) / 2);
         },
         DiskChange::CutShort},
        {"replaced",
         [](const CTempDir& dir) {
             std::filesystem::copy_file(dir.File("m.map"), dir.File("new.map"));
             std::filesystem::rename(dir.File("new.map"), dir.File("m.map"));
         },
         DiskChange::Replaced},
        {"removed", [](const CTempDir& dir) { std::filesystem::remove(dir.File("m.map")); },
         DiskChange::Removed},
    };
    for (const DiskCase& change : cases) {
        SCOPED_TRACE(change.what);
        CTempDir dir;
        CMapWriter writer(7);
        mapwriter::AddBitmapTag(writer, "some\\bitmap");
        writer.Write(dir.File("m.map"));
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("m.map")));
        ASSERT_TRUE(context.session.Save());
        const CDocument& document = context.session.Document();
        EXPECT_EQ(document.CheckOnDisk(), DiskChange::None);
        change.change(dir);
        EXPECT_EQ(document.CheckOnDisk(), change.expected);
        EXPECT_EQ(document.ChangedFile(), dir.File("m.map"));
        // A save into a file that is not the one read would write into another program's map.
        EXPECT_EQ(context.session.Save(), change.expected == DiskChange::None);
    }
}

// The new file is checked before the open map is let go: one that is no map leaves the map, its
// edits and its history as they were.
TEST(MapFile, AFailedOpenKeepsTheOpenMapAndItsEdits) {
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::ScenarioDesc scenario;
    mapwriter::PlacementDesc spawn;
    scenario.objects[ObjectClass::PlayerSpawns] = {spawn};
    mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
    writer.Write(dir.File("m.map"));
    test::WriteFileBytes(dir.File("bad.map"), {'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'});
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    CDocument& document = context.session.Document();
    document.SetEditMode(ObjectClass::PlayerSpawns);
    document.Select(0);
    ASSERT_TRUE(document.Apply(
        MoveBy(context.session.Map().Scenario(), {ObjectClass::PlayerSpawns, 0}, {0.01f, 0, 0})));
    ASSERT_TRUE(document.IsModified());

    for (const char* path : {"bad.map", "missing.map"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(context.session.Open(dir.File(path)));
        EXPECT_EQ(context.session.Map().File().Path(), dir.File("m.map"));
        EXPECT_TRUE(document.IsModified());
        EXPECT_EQ(document.History().UndoLabel(), "Move Player Spawn 0");
        EXPECT_EQ(document.EditMode(), ObjectClass::PlayerSpawns);
        EXPECT_FLOAT_EQ(
            context.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x, 0.01f);
    }
    EXPECT_TRUE(context.session.Save()); // still the map it was, and saved into it
    CTestContext reopened;
    ASSERT_TRUE(reopened.session.Open(dir.File("m.map")));
    EXPECT_FLOAT_EQ(reopened.session.Map().Scenario().GetPlacement(ObjectClass::PlayerSpawns, 0).x,
                    0.01f);
}

// An open that skipped damaged blocks ends with one line that says so, and a warning box.
TEST(MapFile, AnOpenThatSkippedBlocksEndsWithASummaryAndAWarning) {
    CTempDir dir;
    CMapWriter writer(5); // an Xbox map: no bitmaps.map to miss
    for (const char* path : {"bitmaps\\a", "bitmaps\\b"}) {
        const TagId bitmap = mapwriter::AddBitmapTag(writer, path);
        writer.Meta(bitmap).Put<int32_t>(96, 1000000); // records far past the end of the file
    }
    writer.Write(dir.File("m.map"));
    struct CWarnings : public CRecordingMessages {
        void ShowWarning(const std::string& text) override { warnings.push_back(text); }
        std::vector<std::string> warnings;
    } boxes;
    test::CManualCounter counter;
    HeadlessOptions options = test::TestOptions(counter);
    options.messages = &boxes;
    CHeadlessShell shell(options);
    ASSERT_TRUE(shell.session.Open(dir.File("m.map")));
    const std::string summary = "The map opened with 2 damaged blocks skipped; see the log.";
    EXPECT_EQ(shell.log.Lines().back().text, summary + "\n");
    EXPECT_EQ(boxes.warnings, std::vector<std::string>{summary});
    EXPECT_TRUE(boxes.shown.empty());

    CMapWriter whole(5);
    mapwriter::AddBitmapTag(whole, "bitmaps\\a");
    whole.Write(dir.File("whole.map"));
    boxes.warnings.clear();
    ASSERT_TRUE(shell.session.Open(dir.File("whole.map")));
    EXPECT_TRUE(boxes.warnings.empty());
}

// The kind chooses the box: a failure an error, a done operation that warns of something a
// warning, a confirmation one said in passing. What a shell adds follows the detail, in the box
// and in the log line that holds it.
TEST(Outcome, KindsChooseTheBoxAndShellsAddTheirRemedies) {
    struct CKinds : public IMessageBox {
        void ShowMessage(const std::string& text) override { shown.push_back("info " + text); }
        void ShowWarning(const std::string& text) override { shown.push_back("warning " + text); }
        void ShowError(const std::string& text) override { shown.push_back("error " + text); }
        void ShowConfirmation(const std::string& text) override {
            shown.push_back("passing " + text);
        }
        std::vector<std::string> shown;
    } boxes;
    struct CHints : public IRemedies {
        std::string For(const Outcome& outcome) const override {
            return outcome.Kind() == OutcomeKind::BackupFailed ? " Try again." : "";
        }
    } hints;
    CRecordingLog log;
    CTeller teller(log, boxes, &hints);
    EXPECT_TRUE(teller.Tell(Outcome::Done(Notice().Saying("a"))));
    EXPECT_TRUE(teller.Tell(Outcome::Done(Notice(OutcomeKind::Damaged).Saying("b"))));
    EXPECT_FALSE(teller.Tell(Outcome::Refused(OutcomeKind::IoFailure, "c")));
    EXPECT_TRUE(teller.Tell(Outcome::Confirmed("made a copy\nsaved\n", "d")));
    EXPECT_FALSE(teller.Tell(Outcome::Refused(OutcomeKind::BackupFailed, "e")));
    EXPECT_FALSE(teller.Tell(Outcome::Quiet(OutcomeKind::BackupFailed)));
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"info a", "warning b", "error c", "passing d",
                                                     "error e Try again."}));
    EXPECT_EQ(log.Text(), "c\nmade a copy\nsaved\ne Try again.\n");
}

} // namespace
} // namespace vexlan
