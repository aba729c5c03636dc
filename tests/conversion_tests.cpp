// Compressed maps both ways and OBJ export and import, checked against independent tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <zlib.h>

#include "bsp/ObjImporter.h"
#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "format/MapConversion.h"
#include "mapwriter/LargeLevel.h"
#include "mapwriter/SampleLevel.h"
#include "session/ObjImport.h"
#include "session/PlacementEdits.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::CMapWriter;
using test::CTempDir;
using test::CTestContext;

// The sample level, written to `path`.
std::vector<uint8_t> WriteSample(const std::string& path, int32_t version = 7) {
    CMapWriter writer(version);
    mapwriter::BuildSampleLevel(writer);
    writer.Write(path);
    return test::ReadFileBytes(path);
}

// A compressed map made with zlib directly: the header, then one stream of the rest.
std::vector<uint8_t> CompressWithZlib(const std::vector<uint8_t>& map, uint32_t announced,
                                      int level = Z_DEFAULT_COMPRESSION) {
    // Copies the first 2048 bytes unchanged as the header, so `map` must hold at least 2048 bytes;
    // only bytes 8 to 11 are then rewritten.
    std::vector<uint8_t> out(map.begin(), map.begin() + 2048);
    // Puts the announced expanded length into bytes 8 to 11 in host byte order; tests pass a
    // length that is too small here to make expansion run out of room.
    std::memcpy(out.data() + 8, &announced, 4);
    // compressBound gives zlib's worst-case stream size, so the buffer can be sized before
    // compress2 runs; the real length comes back through `length`.
    uLongf length = compressBound(static_cast<uLong>(map.size() - 2048));
    out.resize(2048 + length);
    // One zlib stream of everything after the header, at the requested level; level 0 stores the
    // data without shrinking it.
    compress2(out.data() + 2048, &length, map.data() + 2048, static_cast<uLong>(map.size() - 2048),
              level);
    // Trims the buffer back to the stream length that compress2 reported.
    out.resize(2048 + length);
    // Pads with zeros to whole 2048-byte blocks and always adds at least one byte: 5000 bytes
    // become (5000 / 2048 + 1) * 2048 = 6144, and exactly 4096 bytes become 6144 as well.
    out.resize((out.size() / 2048 + 1) * 2048);
    return out;
}

// Runs a command through std::system and returns its raw status; callers treat 0 as success, both
// to find external tools and to run them.
int RunShell(const std::string& command) {
    return std::system(command.c_str());
}

// Compresses an opened map, checks the header and the stream against zlib itself, then opens the
// compressed file back and compares the expanded copy with the original.
TEST(Compression, RoundTripGivesTheSameMap) {
    CTempDir dir;
    const std::vector<uint8_t> original = WriteSample(dir.File("level.map"));
    CTestContext context(dir.Path().string());
    ASSERT_TRUE(context.session.Open(dir.File("level.map")));
    ASSERT_TRUE(context.session.Compress(dir.File("packed.map")));
    const std::vector<uint8_t> packed = test::ReadFileBytes(dir.File("packed.map"));
    // The packed file starts with the map's own 2048-byte header, byte for byte.
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 2048, packed.begin()));

    // The stream's own length decides the padding: the smallest multiple of 2048 above it.
    z_stream stream{};
    // Inflates with zlib directly rather than through the session, so the check does not rest on
    // the code under test.
    inflateInit(&stream);
    // The original's size is enough room, because the body is the map without its 2048-byte
    // header.
    std::vector<uint8_t> inflated(original.size());
    stream.next_in = const_cast<uint8_t*>(packed.data()) + 2048;
    stream.avail_in = static_cast<uInt>(packed.size() - 2048);
    stream.next_out = inflated.data();
    stream.avail_out = static_cast<uInt>(inflated.size());
    // With all input and output given, Z_FINISH must end the stream in one call; Z_STREAM_END
    // proves that the stream is whole and ends inside the packed bytes.
    ASSERT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // total_in counts only the stream's own bytes, so n is the file offset where the stream ends,
    // with the zero padding after it excluded.
    const size_t n = 2048 + stream.total_in;
    inflateEnd(&stream);
    // Worked example: a stream ending at n = 5000 gives 5000 - 904 + 2048 = 6144, and one ending
    // exactly at 4096 still gets a whole extra block, so 6144.
    EXPECT_EQ(packed.size(), n - n % 2048 + 2048);
    EXPECT_TRUE(std::equal(original.begin() + 2048, original.end(), inflated.begin()));

    // The map stays open and saves as before.
    EXPECT_TRUE(context.session.Save());

    // Opening the packed file expands it into cache.tmp in the context's folder, and that copy
    // becomes the open map's file.
    ASSERT_TRUE(context.session.OpenCompressed(dir.File("packed.map")));
    const std::vector<uint8_t> expanded = test::ReadFileBytes(dir.File("cache.tmp"));
    // The expanded file is one block longer than the original; only the original's length is
    // compared byte for byte, so its last 2048 bytes go unchecked here.
    ASSERT_EQ(expanded.size(), original.size() + 2048);
    EXPECT_TRUE(std::equal(original.begin(), original.end(), expanded.begin()));
    EXPECT_EQ(context.session.Map().File().Path(), dir.File("cache.tmp"));
    // The scenery count shows that the expanded copy reads as a map and does not merely match in
    // bytes.
    EXPECT_EQ(context.session.Map().Scenario().GetObjectCount(ObjectClass::Scenery), 2);
}

// A compressed map's textures come from the bitmaps.map beside the compressed file, before the
// configured one and the one beside cache.tmp.
TEST(Compression, TheExpandedMapFindsTheBitmapsBesideTheCompressedFile) {
    CTempDir dir;
    // All three folders get the same bitmaps file, so only the reported path shows which copy the
    // search chose.
    std::filesystem::create_directories(dir.Path() / "maps");
    std::filesystem::create_directories(dir.Path() / "configured");
    std::filesystem::create_directories(dir.Path() / "work");
    CMapWriter writer(7);
    mapwriter::BuildSampleLevel(writer);
    writer.Write(dir.File("level.map"));
    for (const char* folder : {"maps", "configured", "work"})
        writer.WriteBitmapsFile(dir.File(std::string(folder) + "/bitmaps.map"));
    const std::vector<uint8_t> level = test::ReadFileBytes(dir.File("level.map"));
    // The compressed copy sits in maps/, apart from work/, where cache.tmp is written because the
    // context is built on work/.
    test::WriteFileBytes(dir.File("maps/packed.map"),
                         CompressWithZlib(level, static_cast<uint32_t>(level.size())));
    CTestContext context(dir.File("work"));
    // The configured path is set before opening, so the test can check that the copy beside the
    // compressed file comes ahead of it.
    context.session.Settings().SetBitmapsPath(dir.File("configured/bitmaps.map"));
    ASSERT_TRUE(context.session.OpenCompressed(dir.File("maps/packed.map")));
    EXPECT_EQ(context.session.Map().Textures().BitmapsPathInUse(), dir.File("maps/bitmaps.map"));
    EXPECT_EQ(context.session.Map().File().Path(), dir.File("work/cache.tmp"));
    ASSERT_TRUE(context.session.Reload()); // the same search when it is opened again
    EXPECT_EQ(context.session.Map().Textures().BitmapsPathInUse(), dir.File("maps/bitmaps.map"));

    // cache.tmp is not replaced while it is the open map: closed first.
    std::filesystem::remove(dir.File("maps/bitmaps.map"));
    context.session.Close();
    ASSERT_TRUE(context.session.OpenCompressed(dir.File("maps/packed.map")));
    EXPECT_EQ(context.session.Map().Textures().BitmapsPathInUse(),
              dir.File("configured/bitmaps.map"));
    // A setting that points into a folder that does not exist leaves only the copy beside
    // cache.tmp, in work/.
    context.session.Settings().SetBitmapsPath(dir.File("nowhere/bitmaps.map"));
    context.session.Close();
    ASSERT_TRUE(context.session.OpenCompressed(dir.File("maps/packed.map")));
    EXPECT_EQ(context.session.Map().Textures().BitmapsPathInUse(), dir.File("work/bitmaps.map"));
}

// Reload opens the file as it is on disk now and keeps the camera, the BSP shown and the render
// mode.
TEST(Reload, KeepsCameraBspAndRenderMode) {
    CTempDir dir;
    WriteSample(dir.File("level.map"));
    CTestContext context(dir.Path().string());
    CSession& session = context.session;
    ASSERT_TRUE(session.Open(dir.File("level.map")));
    ASSERT_EQ(session.Map().Bsps().GetBspCount(), 2);
    // Shows the second of the two BSPs, so a reload that fell back to the first one would be
    // caught.
    session.Document().ShowBsp(1);
    // Three distinct vectors, so single components of the position and of the view point can be
    // checked after the reload.
    session.Camera().Camera().Set({1, 2, 3}, {4, 5, 6}, {0, 0, 1});
    session.Scene().SetRenderMode(RenderMode::Wireframe);
    // An unsaved move of scenery 0 by 5; the reload must give it up and leave the document
    // unmodified.
    ASSERT_TRUE(session.Apply(
        MoveBy(session.Map().Scenario(), {ObjectClass::Scenery, 0}, {5, 0, 0, 0, 0, 0})));
    ObjectPlacement stored;
    // A second context with its own session plays the other program writing the same file.
    CTestContext other;
    ASSERT_TRUE(other.session.Open(dir.File("level.map")));
    // Moves scenery 1 by 7 and saves, a change the first session can only learn of through the
    // disk.
    ASSERT_TRUE(other.session.Apply(
        MoveBy(other.session.Map().Scenario(), {ObjectClass::Scenery, 1}, {7, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(other.session.Save()); // another program writes the map

    ASSERT_TRUE(session.Reload());
    EXPECT_EQ(session.Document().ShownBsp(), 1);
    EXPECT_EQ(session.Camera().Camera().GetPosition().y, 2.0f);
    EXPECT_EQ(session.Camera().Camera().GetViewPoint().z, 6.0f);
    EXPECT_EQ(session.Scene().GetRenderMode(), RenderMode::Wireframe);
    EXPECT_FALSE(session.Document().IsModified());
    // Read from the other session, which holds exactly what it saved.
    stored = other.session.Map().Scenario().GetPlacement(ObjectClass::Scenery, 1);
    ObjectPlacement reloaded;
    reloaded = session.Map().Scenario().GetPlacement(ObjectClass::Scenery, 1);
    EXPECT_EQ(reloaded.x, stored.x); // what the other program wrote
    reloaded = session.Map().Scenario().GetPlacement(ObjectClass::Scenery, 0);
    stored = other.session.Map().Scenario().GetPlacement(ObjectClass::Scenery, 0);
    // The other session never moved scenery 0, so its x is the value on disk, not the first
    // session's unsaved +5.
    EXPECT_EQ(reloaded.x, stored.x); // and not the edit given up
    // After the reload the session's record of the file matches the disk, so no change is
    // reported.
    EXPECT_EQ(session.Document().CheckOnDisk(), DiskChange::None);
}

// Checks both directions against Python's zlib module: Python expands our stream, and the session
// expands a map that Python compressed.
TEST(Compression, PythonZlibReadsOursAndWritesOnesWeOpen) {
    CTempDir dir;
    const std::vector<uint8_t> original = WriteSample(dir.File("level.map"));
    CTestContext context(dir.Path().string());
    ASSERT_TRUE(context.session.Open(dir.File("level.map")));
    ASSERT_TRUE(context.session.Compress(dir.File("packed.map")));
    // decompressobj stops at the stream's end and leaves the zero padding unused; the map Python
    // writes keeps the original header and ends in 4096 zero bytes instead of block padding.
    const std::string script =
        Format("import zlib, sys\n"
               "data = open('%s', 'rb').read()\n"
               "body = zlib.decompressobj().decompress(data[2048:])\n"
               "open('%s', 'wb').write(body)\n"
               "src = open('%s', 'rb').read()\n"
               "open('%s', 'wb').write(src[:2048] + zlib.compress(src[2048:]) + bytes(4096))\n",
               dir.File("packed.map").c_str(), dir.File("body.bin").c_str(),
               dir.File("level.map").c_str(), dir.File("python.map").c_str());
    test::WriteFileBytes(dir.File("check.py"), std::vector<uint8_t>(script.begin(), script.end()));
    // A nonzero status covers a missing python3 as well as a failure inside the script.
    ASSERT_EQ(RunShell("python3 " + dir.File("check.py")), 0);
    const std::vector<uint8_t> body = test::ReadFileBytes(dir.File("body.bin"));
    // The four-iterator form of std::equal also requires equal lengths, so the body must be
    // exactly the original without its header.
    EXPECT_TRUE(std::equal(original.begin() + 2048, original.end(), body.begin(), body.end()));

    CTestContext other(dir.Path().string());
    ASSERT_TRUE(other.session.OpenCompressed(dir.File("python.map")));
    EXPECT_EQ(other.session.Map().Bsps().GetBspCount(), 2);
    // Opening the Python-made map must log no failure at all.
    EXPECT_FALSE(other.log.Has(Tone::Failure));
}

TEST(Compression, MapsCompressedByZlibItselfExpandAtEveryLevel) {
    CTempDir dir;
    const std::vector<uint8_t> original = WriteSample(dir.File("level.map"), 5);
    // Level 0 only stores, 1 is the fastest, 6 is zlib's default and 9 the strongest; each level
    // is opened in a fresh context into the same cache.tmp.
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        test::WriteFileBytes(
            dir.File("zlib.map"),
            CompressWithZlib(original, static_cast<uint32_t>(original.size()), level));
        CTestContext context(dir.Path().string());
        ASSERT_TRUE(context.session.OpenCompressed(dir.File("zlib.map")));
        // Exactly one message, the success text, is shown for each expansion.
        EXPECT_EQ(context.messages.shown,
                  std::vector<std::string>{"Successfully decompressed the Halo map file."});
        const std::vector<uint8_t> expanded = test::ReadFileBytes(dir.File("cache.tmp"));
        ASSERT_EQ(expanded.size(), original.size() + 2048);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), expanded.begin()));
        // Version 5, written by WriteSample, survives the expansion.
        EXPECT_EQ(context.session.Map().File().Version(), 5);
    }
}

TEST(Compression, OursIsAtMostOnePercentLargerThanZlibsDefault) {
    CTempDir dir;
    CMapWriter writer(7);
    // A large generated level, so that the 1% margin below amounts to many bytes.
    mapwriter::BuildLargeLevel(writer, {1, 20000, 40, 40});
    writer.Write(dir.File("level.map"));
    const std::vector<uint8_t> original = test::ReadFileBytes(dir.File("level.map"));
    CTestContext context(dir.Path().string());
    ASSERT_TRUE(context.session.Open(dir.File("level.map")));
    ASSERT_TRUE(context.session.Compress(dir.File("packed.map")));
    const std::vector<uint8_t> ours = test::ReadFileBytes(dir.File("packed.map"));
    const std::vector<uint8_t> zlibs =
        CompressWithZlib(original, static_cast<uint32_t>(original.size()));
    // Both are padded to whole 2048-byte blocks.
    EXPECT_LE(ours.size(), zlibs.size() + zlibs.size() / 100 + 2048);
    EXPECT_GT(original.size(), 4 * zlibs.size()); // the level compresses: the check means something
}

TEST(Compression, FailedDecompressionsKeepThePreviousMap) {
    CTempDir dir;
    const std::vector<uint8_t> original = WriteSample(dir.File("level.map"));
    // Each case is a file to write, and the one message its expansion must show.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"too long", CompressWithZlib(original, static_cast<uint32_t>(original.size() / 2)),
         "Failed to decompress - output buffer was not large enough."},
        {"corrupt",
         [&] {
             // Inverts byte 2060, which is 12 bytes into the stream and past zlib's 2-byte stream
             // header.
             std::vector<uint8_t> bad =
                 CompressWithZlib(original, static_cast<uint32_t>(original.size()));
             bad[2060] ^= 0xFF;
             return bad;
         }(),
         "Failed to decompress - the file was corrupt."},
        {"header only", std::vector<uint8_t>(original.begin(), original.begin() + 100),
         "Failed to decompress - the file was corrupt."},
        {"stream cut short",
         [&] {
             std::vector<uint8_t> cut =
                 CompressWithZlib(original, static_cast<uint32_t>(original.size()));
             // Keeps the header and only the first half of what follows it.
             cut.resize(2048 + (cut.size() - 2048) / 2);
             return cut;
         }(),
         "Failed to decompress - the file was corrupt."},
    };
    // Each case first opens the sample level, so the test can check that a failed expansion leaves
    // it open; the messages from that open are cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFileBytes(dir.File("bad.map"), c.file);
        CTestContext context(dir.Path().string());
        ASSERT_TRUE(context.session.Open(dir.File("level.map")));
        context.messages.shown.clear();
        // OpenCompressed reports the failure and shows exactly the case's message, nothing more.
        EXPECT_FALSE(context.session.OpenCompressed(dir.File("bad.map")));
        EXPECT_EQ(context.messages.shown, std::vector<std::string>{c.message});
        // The previous map stays open: the same path, and both of its BSPs.
        EXPECT_EQ(context.session.Map().File().Path(), dir.File("level.map"));
        EXPECT_EQ(context.session.Map().Bsps().GetBspCount(), 2);
        // The last logged line carries the failure tone.
        EXPECT_EQ(context.log.Lines().back().tone, Tone::Failure);
    }
}

// The re-release's chunked form made with zlib directly: a table of chunk offsets, then chunks of
// 0x20000 bytes of the whole map, each its expanded size and a zlib stream.
std::vector<uint8_t> ChunkWithZlib(const std::vector<uint8_t>& map, size_t chunk = 0x20000) {
    // Rounds up: a map of 0x20001 bytes needs 2 chunks, the second holding 1 byte.
    const size_t count = (map.size() + chunk - 1) / chunk;
    // Room for the count and one 4-byte offset per chunk; the chunks are appended after this
    // table.
    std::vector<uint8_t> out(4 + 4 * count);
    StoreAt<uint32_t>(out.data(), 0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        // The last chunk takes whatever remains; every earlier one holds exactly `chunk` bytes.
        const size_t size = std::min(chunk, map.size() - i * chunk);
        // The offset is taken before the chunk is appended, so it points from the file's start to
        // that chunk's size field.
        StoreAt<uint32_t>(out.data(), 4 + 4 * i, static_cast<uint32_t>(out.size()));
        uLongf length = compressBound(static_cast<uLong>(size));
        const size_t at = out.size();
        // Reserves the 4-byte expanded size plus zlib's worst case, then trims to the real stream
        // length.
        out.resize(at + 4 + length);
        StoreAt<uint32_t>(out.data(), at, static_cast<uint32_t>(size));
        // compress uses zlib's default level; each chunk is a separate, complete stream.
        compress(out.data() + at + 4, &length, map.data() + i * chunk, static_cast<uLong>(size));
        out.resize(at + 4 + length);
    }
    return out;
}

// A map large enough for several chunks: the sample level and 600 KB of vertex-like floats.
std::vector<uint8_t> WriteChunkable(const std::string& path, int32_t version) {
    CMapWriter writer(version);
    mapwriter::BuildSampleLevel(writer);
    mapwriter::CBlob& padding = writer.AddRaw();
    // 150000 floats make 600000 bytes, cycling through 977 values from 0 to 244 in steps of 0.25,
    // so the data compresses without being uniform.
    for (int i = 0; i < 150000; ++i)
        padding.AppendValue(static_cast<float>(i % 977) * 0.25f);
    writer.Write(path);
    return test::ReadFileBytes(path);
}

// Chunked maps expand into the map they were made of, chunks of any size up to 0x20000 alike, and
// compress into chunks that zlib itself expands; both ways on every core.
TEST(ChunkedMaps, ExpandAndCompressBothWays) {
    CTempDir dir;
    const std::vector<uint8_t> original = WriteChunkable(dir.File("level.map"), 13);
    // 0x20000 is the size the chunked form's comment names; 0x8000 and the odd 4099 show that
    // smaller chunks expand alike.
    for (const size_t chunk : {size_t{0x20000}, size_t{0x8000}, size_t{4099}}) {
        SCOPED_TRACE(chunk);
        test::WriteFileBytes(dir.File("chunked.map"), ChunkWithZlib(original, chunk));
        CTestContext context(dir.Path().string());
        // DecompressTo expands into the named file and leaves the expanded map open in the
        // session, so its version can be checked.
        ASSERT_TRUE(context.session.DecompressTo(dir.File("chunked.map"), dir.File("out.map")));
        EXPECT_EQ(test::ReadFileBytes(dir.File("out.map")), original);
        EXPECT_EQ(context.session.Map().File().Version(), 13);
    }

    // A map file opened directly, outside any session, with its index read: the form CompressMap
    // takes.
    CRecordingLog log;
    CMapFile map(log);
    ASSERT_TRUE(map.OpenFile(dir.File("level.map")) && map.ReadIndex());
    CNoWaitCursor wait;
    // CompressedForm::Chunked selects the table-and-chunks layout instead of the single stream.
    ASSERT_TRUE(CompressMap(map, dir.File("ours.map"), log, wait, CompressedForm::Chunked));
    const std::vector<uint8_t> ours = test::ReadFileBytes(dir.File("ours.map"));
    const uint32_t count = LoadAt<uint32_t>(ours.data(), 0);
    // The same round-up as ChunkWithZlib, with the size fixed at 0x20000: 0x1FFFF is added before
    // dividing.
    ASSERT_EQ(count, (original.size() + 0x1FFFF) / 0x20000);
    std::vector<uint8_t> expanded;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = LoadAt<uint32_t>(ours.data(), 4 + 4 * i);
        // A chunk ends where the next chunk's offset begins; the last chunk runs to the end of the
        // file.
        const uint32_t end = i + 1 < count ? LoadAt<uint32_t>(ours.data(), 8 + 4 * i)
                                           : static_cast<uint32_t>(ours.size());
        // The chunk's leading 4-byte expanded size sizes the buffer, and no chunk may claim more
        // than 0x20000 bytes.
        uLongf length = LoadAt<uint32_t>(ours.data(), at);
        ASSERT_LE(length, 0x20000u);
        std::vector<uint8_t> piece(length);
        // The stream runs from 4 bytes past the offset to the chunk's end; it must expand whole
        // into the buffer.
        ASSERT_EQ(uncompress(piece.data(), &length, ours.data() + at + 4, end - at - 4), Z_OK);
        // uncompress sets `length` to the bytes it wrote, so only those are appended.
        expanded.insert(expanded.end(), piece.begin(), piece.begin() + static_cast<long>(length));
    }
    EXPECT_EQ(expanded, original);
}

// A chunked file whose chunks are damaged, are no zlib streams, or expand to something that is no
// map of a version read, is refused with its reason; the open map stays.
TEST(ChunkedMaps, WhatCannotBeExpandedIsRefused) {
    CTempDir dir;
    const std::vector<uint8_t> original = WriteChunkable(dir.File("level.map"), 7);
    std::vector<uint8_t> damaged = ChunkWithZlib(original);
    // Table entry 1, at byte 8, is the second chunk's offset; 40 bytes in, its stream is damaged
    // while the first chunk stays good.
    damaged[LoadAt<uint32_t>(damaged.data(), 8) + 40] ^= 0x55;
    std::vector<uint8_t> console = ChunkWithZlib(original);
    // Overwrites the first byte of the first chunk's stream, the byte just after its 4-byte size
    // field.
    console[LoadAt<uint32_t>(console.data(), 4) + 4] = 0x0F;
    std::vector<uint8_t> noHeader = original;
    // Changing the map's first byte is enough for the expansion to be refused as having no map
    // header.
    noHeader[0] = 'X';
    std::vector<uint8_t> otherVersion = original;
    // Writes 8 as the version at byte 4, a version this test expects to be refused.
    StoreAt<int32_t>(otherVersion.data(), 4, 8);
    const std::string notAMap = "Failed to decompress - the chunks do not expand to a map of a "
                                "version Vexlan reads (no map header, or another version).";
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        std::string message;
    } cases[] = {
        {"damaged", damaged, "Failed to decompress - the file was corrupt."},
        {"console", console,
         dir.File("bad.map") + " is chunk-compressed, but its chunks are not zlib streams (as in "
                               "console builds): how to expand them is not known."},
        {"no header", ChunkWithZlib(noHeader), notAMap},
        {"another version", ChunkWithZlib(otherVersion), notAMap},
    };
    // Each case opens the sample level first; a refusal must show only the case's message and keep
    // that map open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFileBytes(dir.File("bad.map"), c.file);
        CTestContext context(dir.Path().string());
        ASSERT_TRUE(context.session.Open(dir.File("level.map")));
        context.messages.shown.clear();
        EXPECT_FALSE(context.session.OpenCompressed(dir.File("bad.map")));
        EXPECT_EQ(context.messages.shown, std::vector<std::string>{c.message});
        EXPECT_EQ(context.session.Map().File().Path(), dir.File("level.map"));
        // A refused expansion leaves no cache.tmp behind.
        EXPECT_FALSE(std::filesystem::exists(dir.File("cache.tmp")));
    }
}

TEST(Compression, TheOpenMapIsNeverOverwritten) {
    CTempDir dir;
    WriteSample(dir.File("level.map"));
    CTestContext context(dir.Path().string());
    ASSERT_TRUE(context.session.Open(dir.File("level.map")));
    ASSERT_TRUE(context.session.Compress(dir.File("packed.map")));
    ASSERT_TRUE(context.session.OpenCompressed(dir.File("packed.map"))); // now cache.tmp is open
    const std::vector<uint8_t> cache = test::ReadFileBytes(dir.File("cache.tmp"));
    // Opened again while its copy is open, it is expanded into a copy of its own.
    context.messages.shown.clear();
    // Because cache.tmp is the open map, the second expansion goes to cache-2.tmp, and that copy
    // becomes the open one.
    EXPECT_TRUE(context.session.OpenCompressed(dir.File("packed.map")));
    EXPECT_EQ(context.session.Map().File().Path(), dir.File("cache-2.tmp"));
    const std::vector<uint8_t> copy = test::ReadFileBytes(dir.File("cache-2.tmp"));
    EXPECT_EQ(copy, cache);

    context.messages.shown.clear();
    // Compressing onto the open map's own file is refused with the output-file message, and the
    // file's bytes stay as they were.
    EXPECT_FALSE(context.session.Compress(dir.File("cache-2.tmp")));
    EXPECT_EQ(context.messages.shown,
              std::vector<std::string>{
                  "Could not create output file.  There may not be enough hard drive space.\n"});
    EXPECT_EQ(test::ReadFileBytes(dir.File("cache-2.tmp")), copy);
    // The open map still saves after the refusal.
    EXPECT_TRUE(context.session.Save());

    // A session with nothing open cannot compress: it logs a failure, shows one message and
    // creates no file.
    CTestContext empty(dir.Path().string());
    EXPECT_FALSE(empty.session.Compress(dir.File("nothing.map")));
    EXPECT_TRUE(empty.log.Has(Tone::Failure));
    EXPECT_EQ(empty.messages.shown.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("nothing.map")));
}

TEST(Compression, TwoProgramsExpandingIntoOneCacheKeepTheirOwnMaps) {
    CTempDir dir;
    const std::vector<uint8_t> pc = WriteSample(dir.File("pc.map"), 7);
    const std::vector<uint8_t> xbox = WriteSample(dir.File("xbox.map"), 5);
    test::WriteFileBytes(dir.File("pc-packed.map"),
                         CompressWithZlib(pc, static_cast<uint32_t>(pc.size())));
    test::WriteFileBytes(dir.File("xbox-packed.map"),
                         CompressWithZlib(xbox, static_cast<uint32_t>(xbox.size())));
    // The installed program's cache folder, not there until the first expansion.
    const std::string cache = dir.File("cache/vexlan");
    // Two contexts sharing one cache folder, as two running programs would.
    CTestContext first(cache);
    CTestContext second(cache);
    // The first expansion takes cache.tmp; the second must not write over it while the first has
    // it open.
    ASSERT_TRUE(first.session.OpenCompressed(dir.File("pc-packed.map")));
    ASSERT_TRUE(second.session.OpenCompressed(dir.File("xbox-packed.map")));

    // Each expanded into a copy of its own: the first still reads its map, whole, and both save.
    const CMapReader& reader = first.session.Map().File().Reader();
    ASSERT_EQ(reader.Length(), pc.size() + 2048); // the header is counted in the announced length
    std::vector<uint8_t> read(pc.size());
    // Only the original's length is read back; the reader's extra 2048 bytes are left out of the
    // comparison.
    reader.ReadPadded(0, read.data(), read.size());
    EXPECT_EQ(read, pc);
    EXPECT_EQ(first.session.Document().CheckOnDisk(), DiskChange::None);
    EXPECT_TRUE(first.session.Save());
    EXPECT_TRUE(second.session.Save());
    EXPECT_EQ(first.session.Map().File().Path(), cache + "/cache.tmp");
    EXPECT_EQ(second.session.Map().File().Path(), cache + "/cache-2.tmp");
    EXPECT_EQ(second.session.Map().File().Version(), 5);
    const std::vector<uint8_t> expanded = test::ReadFileBytes(cache + "/cache-2.tmp");
    ASSERT_EQ(expanded.size(), xbox.size() + 2048);
    EXPECT_TRUE(std::equal(xbox.begin(), xbox.end(), expanded.begin()));
}

// A BSP of the given submeshes (vertex counts); vertex v of submesh k stands at (v, -1.5, 1e6 + k).
struct ObjMap {
    // Writes a one-scenario map with one BSP whose single lightmap holds one material for each
    // entry of vertexCounts, then opens it; every material's one triangle uses vertices 0, 1 and
    // 2.
    explicit ObjMap(const std::vector<int>& vertexCounts, int32_t version = 7) {
        CMapWriter writer(version);
        mapwriter::ScenarioDesc scenario;
        mapwriter::BspDesc bsp;
        bsp.path = "levels\\test\\bloodgulch";
        bsp.lightmaps.emplace_back();
        for (size_t k = 0; k < vertexCounts.size(); ++k) {
            mapwriter::BspMaterialDesc material;
            for (int v = 0; v < vertexCounts[k]; ++v)
                material.vertices.push_back(
                    {static_cast<float>(v), -1.5f, 1e6f + static_cast<float>(k), 0, 0});
            material.triangles = {{0, 1, 2}};
            bsp.lightmaps.back().push_back(material);
        }
        scenario.bsps = {bsp};
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(dir.File("m.map"));
        EXPECT_TRUE(context.session.Open(dir.File("m.map")));
    }
    // Exports the open map to out.obj and returns the file's bytes as text.
    std::string Export() {
        EXPECT_TRUE(context.session.ExportObj(dir.File("out.obj")));
        const std::vector<uint8_t> bytes = test::ReadFileBytes(dir.File("out.obj"));
        return std::string(bytes.begin(), bytes.end());
    }
    // Members are built in declaration order, so dir exists before context is built and is
    // destroyed after it.
    CTempDir dir;
    CTestContext context;
};

TEST(ObjExport, LinesNumbersAndCommentsRunThroughTheFile) {
    ObjMap m({25, 3});
    const std::string text = m.Export();
    // The first 58 characters: the group line, the first vertex with six decimals, and the start
    // of a #vertex comment, each line ending in CRLF.
    EXPECT_EQ(text.substr(0, 58), "g Submesh_000\r\nv 0.000000 -1.500000 1000000.000000\r\n#verte");
    // A #vertex comment follows vertices 0, 10 and 20 of the 25, and its second number rises by 10
    // each time, carrying on into the next group as 41.
    EXPECT_NE(text.find("#vertex 0 11 (25)\r\n"), std::string::npos);
    EXPECT_NE(text.find("#vertex 10 21 (25)\r\n"), std::string::npos);
    EXPECT_NE(text.find("#vertex 20 31 (25)\r\n"), std::string::npos);
    EXPECT_NE(
        text.find("g Submesh_001\r\nv 0.000000 -1.500000 1000001.000000\r\n#vertex 0 41 (3)\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("f 1 2 3\r\n"), std::string::npos);
    // Faces are numbered through the whole file: submesh 1's vertices follow submesh 0's 25, so
    // its triangle 0 1 2 becomes 26 27 28.
    EXPECT_NE(text.find("f 26 27 28\r\n"), std::string::npos);
    // The first line feed comes right after the first carriage return, so the first line ends in
    // CRLF.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST(ObjExport, IndependentReaderSeesTheSameCounts) {
    // command -v exits nonzero when assimp is not on the path, and the test is then skipped.
    if (RunShell("command -v assimp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "assimp is not installed";
    ObjMap m({4, 3, 5});
    m.Export();
    const std::string report = m.dir.File("assimp.txt");
    ASSERT_EQ(RunShell("assimp info " + m.dir.File("out.obj") + " > " + report + " 2>&1"), 0);
    const std::vector<uint8_t> bytes = test::ReadFileBytes(report);
    std::string text;
    // Splits the report at line feeds; a last line without one is dropped.
    for (const std::string& line : [&] {
             std::vector<std::string> lines;
             std::string line;
             for (uint8_t b : bytes) {
                 if (b == '\n') {
                     lines.push_back(line);
                     line.clear();
                 } else {
                     line += static_cast<char>(b);
                 }
             }
             return lines;
         }()) {
        if (line.find('%') == std::string::npos) // progress lines
            text += line + "\n";
    }
    // Three submeshes give three meshes, each with its single triangle.
    EXPECT_NE(text.find("Meshes:             3"), std::string::npos) << text;
    EXPECT_NE(text.find("Faces:              3"), std::string::npos) << text;
    // assimp's line for Submesh_001 is matched exactly as assimp prints it.
    EXPECT_NE(text.find("(Submesh_001): [3 / 0 / 1 | triangle]"), std::string::npos) << text;
}

TEST(ObjExport, NothingLoadedOrNowhereToWrite) {
    CTestContext context;
    CTempDir dir;
    // With nothing open, export fails and writes no file.
    EXPECT_FALSE(context.session.ExportObj(dir.File("none.obj")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.obj")));
    ObjMap m({3});
    // A folder that does not exist makes creating the file fail, with its own message.
    EXPECT_FALSE(m.context.session.ExportObj(m.dir.File("missing/folder/out.obj")));
    EXPECT_EQ(m.context.messages.shown.back(), "Failed to create exported mesh file.");
    // /dev/full opens but fails every write, which gives the write-failure message; the check is
    // skipped where it does not exist.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(m.context.session.ExportObj("/dev/full"));
        EXPECT_EQ(m.context.messages.shown.back(), "Failed to write exported mesh file.");
    }
}

// Imports `text` from a temporary file and returns the importer's groups; it can also report
// whether parsing succeeded and what was logged.
std::vector<ImportedGroup> Import(const std::string& text, bool* parsed = nullptr,
                                  std::string* told = nullptr) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("in.obj"), std::vector<uint8_t>(text.begin(), text.end()));
    CRecordingLog log;
    CObjImporter importer(log);
    const Outcome read = importer.Import(dir.File("in.obj"));
    EXPECT_EQ(read.Told().log.find("Could not open"),
              std::string::npos); // the file is there: only refusals fail
    if (parsed != nullptr)
        *parsed = read.Succeeded();
    if (told != nullptr)
        *told = log.Text();
    // Returned as a vector, so the groups outlive the importer and the temporary folder.
    return importer.Groups();
}

using Triangles = std::vector<std::array<uint32_t, 3>>;

TEST(ObjImport, ExportedFilesComeBackGroupByGroup) {
    ObjMap m({4, 3, 5}, 5);
    const std::vector<ImportedGroup> groups = Import(m.Export());
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].name, "Submesh_001");
    EXPECT_EQ(groups[1].vertices.size(), 3u);
    // firstVertex counts through the file from 1: group 0's four vertices are 1 to 4, so group 1
    // starts at 5.
    EXPECT_EQ(groups[1].firstVertex, 5u);
    // Group 2's fifth vertex, index 4, stands at x = 4 and z = 1e6 + 2, as ObjMap placed it.
    EXPECT_EQ(groups[2].vertices[4].x, 4.0f);
    EXPECT_EQ(groups[2].vertices[4].z, 1e6f + 2);
    EXPECT_EQ(groups[1].triangles, (Triangles{{5, 6, 7}})); // numbered through the file
}

// One group as a case expects it: name, its vertices' count and its triangles.
struct GroupShape {
    std::string name;
    size_t vertices;
    Triangles triangles;
};

// One parameterised case: its test name, the OBJ text, and the groups the import must give.
struct ObjCase {
    const char* what;
    std::string text;
    std::vector<GroupShape> groups;
};

class ObjForms : public ::testing::TestWithParam<ObjCase> {};

// The forms the OBJ files of other programs take, as a widely used OBJ loader's test models have
// them: every one gives its vertices and triangles.
TEST_P(ObjForms, AreReadAsTheyMean) {
    // Every case must parse, and must give its groups in order, with their names, vertex counts
    // and triangles.
    const ObjCase& c = GetParam();
    bool parsed = false;
    const std::vector<ImportedGroup> groups = Import(c.text, &parsed);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(groups.size(), c.groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].name, c.groups[g].name);
        EXPECT_EQ(groups[g].vertices.size(), c.groups[g].vertices);
        EXPECT_EQ(groups[g].triangles, c.groups[g].triangles);
    }
}

// Three vertices making one triangle, shared by several cases.
const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// Expected triangles use the file's 1-based numbers: after four vertices, -3/-1 -1/-1 -2/-1
// becomes 2 4 3 with the texture indices ignored; the quad 1 2 4 3 becomes 3 1 2 and 2 4 3; the
// last lambda turns each case's `what` into its test name.
INSTANTIATE_TEST_SUITE_P(
    Forms, ObjForms,
    ::testing::Values(
        ObjCase{"BlankLinesAndCommentsAnywhere",
                "# made by hand\n\nv 0 0 0\n\n  \n# between\nv 1 0 0\nv 0 1 0\n\nf 1 2 3\n\n",
                {{"", 3, {{1, 2, 3}}}}},
        ObjCase{"CarriageReturnsTabsAndTrailingSpaces",
                "v\t0 0 0\r\nv 1\t0 0  \r\nv 0 1 0\r\nf 1 2 3 \r\n",
                {{"", 3, {{1, 2, 3}}}}},
        ObjCase{"TextureCoordinatesAndNormalsAreNoVertices",
                "v 0 0 0\nvt 0.5 0.5\nvn 0 0 1\nv 1 0 0\nvt 1 1 0\nv 0 1 0\n"
                "f 1/1/1 2/2/1 3/1/1\n",
                {{"", 3, {{1, 2, 3}}}}},
        ObjCase{
            "VertexAndNormal", kTriangle + "vn 0 0 1\nf 1//1 2//1 3//1\n", {{"", 3, {{1, 2, 3}}}}},
        ObjCase{"VertexAndTextureCoordinate",
                kTriangle + "vt 0 0\nf 1/1 2/1 3/1\n",
                {{"", 3, {{1, 2, 3}}}}},
        ObjCase{"NegativeNumbersCountBack",
                kTriangle + "f -3 -2 -1\nv 1 1 0\nf -3/-1 -1/-1 -2/-1\n",
                {{"", 4, {{1, 2, 3}, {2, 4, 3}}}}},
        ObjCase{"AQuadIsTwoTriangles",
                kTriangle + "v 1 1 0\nf 1 2 4 3\n",
                {{"", 4, {{3, 1, 2}, {2, 4, 3}}}}},
        ObjCase{"GroupsAndObjectsStartGroups",
                "o house\n" + kTriangle + "f 1 2 3\ng wall door\nv 5 5 5\nf 1 2 4\n",
                {{"house", 3, {{1, 2, 3}}}, {"wall door", 1, {{1, 2, 4}}}}},
        ObjCase{"WhatComesBeforeTheFirstGroupIsAGroupOfItsOwn",
                kTriangle + "g top\nf 1 2 3\n",
                {{"", 3, {}}, {"top", 0, {{1, 2, 3}}}}},
        ObjCase{"FacesMayNameVerticesWrittenAfterThem",
                "f 1 2 3\n" + kTriangle,
                {{"", 3, {{1, 2, 3}}}}},
        ObjCase{"MaterialsSmoothingLinesAndPointsArePassedOver",
                "mtllib none.mtl\nusemtl stone\ns 1\n" + kTriangle + "l 1 2\np 3\nf 1 2 3\n",
                {{"", 3, {{1, 2, 3}}}}}),
    [](const auto& info) { return std::string(info.param.what); });

// 'v 1 2' lacks z, which reads as zero; the faces naming 9, a vertex beyond the three, or 0, and
// the face with only two corners are the three left out, and the log counts them.
TEST(ObjImport, AMissingCoordinateIsZeroAndFacesThatNameNoVertexAreLeftOut) {
    std::string told;
    const std::vector<ImportedGroup> groups =
        Import("v 1 2\nv 1 0 0\nv 0 1 0\nf 1 2 9\nf 1 2 3\nf 0 1 2\nf 1 2\n", nullptr, &told);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].vertices[0].y, 2.0f);
    EXPECT_EQ(groups[0].vertices[0].z, 0.0f);
    EXPECT_EQ(groups[0].triangles, (Triangles{{1, 2, 3}}));
    EXPECT_NE(told.find("Left out 3 faces"), std::string::npos) << told;
}

// The area of a triangle of points of `group`, signed by its turn about z.
float TurnedArea(const CObjImporter& importer, const std::array<uint32_t, 3>& t) {
    // Vertex returns a pointer that is dereferenced without a check here, so each index in `t`
    // must name an existing vertex.
    const Vector3 a = *importer.Vertex(t[0]), b = *importer.Vertex(t[1]),
                  c = *importer.Vertex(t[2]);
    // Half the z of the cross product is the signed area in the xy plane, positive when a, b, c
    // turn counterclockwise seen from +z.
    return Cross(b - a, c - a).z / 2;
}

// Concave polygons are cut at their ears: every triangle turns the polygon's way, none reaches
// outside it, and together they cover its area.
TEST(ObjImport, ConcavePolygonsAreCutInside) {
    // Imports two concave polygons and checks the turn, the count and the total area of the
    // triangles they are cut into.
    CTempDir dir;
    // An L and an arrow head, one each way round.
    const std::string text = "v 0 0 0\nv 4 0 0\nv 4 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\n"
                             "v 0 0 1\nv 2 1 1\nv 4 0 1\nv 2 3 1\n"
                             "f 1 2 3 4 5 6\nf 10 9 8 7\n";
    test::WriteFileBytes(dir.File("in.obj"), std::vector<uint8_t>(text.begin(), text.end()));
    CRecordingLog log;
    CObjImporter importer(log);
    ASSERT_TRUE(importer.Import(dir.File("in.obj")).Succeeded());
    const Triangles& triangles = importer.Groups()[0].triangles;
    // The six-cornered L gives 4 triangles and the four-cornered arrow head 2, so 6 in all; the
    // L's come first.
    ASSERT_EQ(triangles.size(), 6u);
    float l = 0, arrow = 0;
    for (size_t t = 0; t < 4; ++t) {
        EXPECT_GT(TurnedArea(importer, triangles[t]), 0.0f);
        l += TurnedArea(importer, triangles[t]);
    }
    for (size_t t = 4; t < 6; ++t) {
        EXPECT_LT(TurnedArea(importer, triangles[t]), 0.0f);
        arrow += TurnedArea(importer, triangles[t]);
    }
    // The L is a 4 by 1 bar plus a 1 by 2 upright: 4 + 2 = 6.
    EXPECT_FLOAT_EQ(l, 6.0f);
    // The arrow head, listed clockwise, is triangle (0,0), (4,0), (2,3) of area 6, less its notch
    // (0,0), (4,0), (2,1) of area 2, so the total is -4.
    EXPECT_FLOAT_EQ(arrow, -4.0f);
}

// An OBJ another program wrote from ours (assimp puts every vertex first, numbers corners v//n
// and shares vertices) holds the same triangles in the same groups.
TEST(ObjImport, AnotherProgramsRewriteHoldsTheSameTriangles) {
    if (RunShell("command -v assimp >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "assimp is not installed";
    ObjMap m({4, 3, 5});
    m.Export();
    // assimp rewrites our export in its own form as other.obj.
    ASSERT_EQ(RunShell("assimp export " + m.dir.File("out.obj") + " " + m.dir.File("other.obj") +
                       " > /dev/null 2>&1"),
              0);
    CRecordingLog log;
    CObjImporter ours(log), theirs(log);
    ASSERT_TRUE(ours.Import(m.dir.File("out.obj")).Succeeded());
    ASSERT_TRUE(theirs.Import(m.dir.File("other.obj")).Succeeded());
    // Collects the coordinates of every triangle corner of the named group in order, so equal
    // lists mean the same triangles in the same order.
    auto corners = [](const CObjImporter& importer, const std::string& group) {
        std::vector<float> points;
        for (const ImportedGroup& g : importer.Groups())
            if (g.name == group)
                for (const auto& t : g.triangles)
                    for (uint32_t corner : t) {
                        const Vector3* p = importer.Vertex(corner);
                        // A corner that names no vertex fails the test and is left out of the
                        // list.
                        EXPECT_NE(p, nullptr);
                        if (p != nullptr)
                            points.insert(points.end(), {p->x, p->y, p->z});
                    }
        return points;
    };
    for (const char* group : {"Submesh_000", "Submesh_001", "Submesh_002"}) {
        EXPECT_FALSE(corners(ours, group).empty());
        EXPECT_EQ(corners(ours, group), corners(theirs, group)) << group;
    }
}

// The lines of `text` with the "v" line of vertex `vertex` (counted from 1 through the file)
// replaced by `line`, or left out when `line` is empty.
std::string WithVertexLine(const std::string& text, int vertex, const std::string& line) {
    std::string out;
    int seen = 0;
    // `at` walks the text line by line; each taken line keeps its own line ending.
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string current = text.substr(at, end - at + 1);
        at = end + 1;
        // rfind at position 0 tests for a line that starts with "v ", so vt and vn lines are not
        // counted, and short-circuiting keeps ++seen to vertex lines.
        if (current.rfind("v ", 0) == 0 && ++seen == vertex) {
            if (!line.empty())
                out += line + "\r\n";
            continue;
        }
        out += current;
    }
    return out;
}

// An OBJ the export wrote, edited in another program, goes back into the submeshes it came from;
// a group whose vertices changed in number, or that names no submesh, is skipped and named.
TEST(ObjImport, AnEditedExportGoesBackIntoItsSubmeshes) {
    ObjMap m({4, 3, 5});
    std::string text = m.Export();
    // Submesh 1's vertex 2 (the file's 7th) moved; a vertex of submesh 2 left out; a group of
    // another program's own.
    text = WithVertexLine(text, 7, "v 2.500000 -1.500000 1000001.000000");
    // Vertex 9 of the file is submesh 2's second vertex, since 4 + 3 vertices come before that
    // submesh; this leaves it 4 vertices where the submesh has 5.
    text = WithVertexLine(text, 9, "");
    // The helper's face uses negative numbers for the three vertices just before it.
    text += "g helper\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf -3 -2 -1\r\n";
    test::WriteFileBytes(m.dir.File("edited.obj"), std::vector<uint8_t>(text.begin(), text.end()));
    const std::vector<uint8_t> before = test::ReadFileBytes(m.dir.File("m.map"));
    CRecordingLog log;
    // Plans the import against BSP 0 without changing the map; the plan holds the changed vertex
    // sets and the named skips.
    Result<ImportPlan> plan =
        PlanObjImport(m.context.session.Map(), 0, m.dir.File("edited.obj"), log);
    ASSERT_TRUE(plan.Succeeded());
    EXPECT_EQ(plan->skipped,
              (std::vector<std::string>{"group \"Submesh_002\": 4 vertices, but submesh 2 has 5",
                                        "group \"helper\": not a submesh the export wrote"}));
    // Submesh 0 is unchanged and gets no vertex set; only submesh 1 moved.
    ASSERT_EQ(plan->vertexSets.size(), 1u);
    EXPECT_EQ(plan->vertexSets[0].submesh, 1);
    ASSERT_EQ(plan->vertexSets[0].moves.size(), 1u);
    // The move names the vertex by its index within the submesh, 2 here, not by its place in the
    // file.
    EXPECT_EQ(plan->vertexSets[0].moves[0].vertex, 2u);
    // The summary counts one changed set, its one vertex and the two skipped groups.
    EXPECT_EQ(ImportSummary(plan.Value(), false),
              "1 vertex set of BSP 0 changed (1 vertex), 2 skipped");
    // ImportEdit turns the plan into an edit that the session applies and then saves to the map
    // file.
    auto edit = ImportEdit(m.context.session.Map(), plan.Value(), false);
    ASSERT_TRUE(edit.Succeeded());
    ASSERT_TRUE(m.context.session.Apply(std::move(edit.Value())));
    ASSERT_TRUE(m.context.session.Save());

    CTestContext reopened;
    ASSERT_TRUE(reopened.session.Open(m.dir.File("m.map")));
    const Submesh& submesh = reopened.session.Map().Bsps().GetBsp(0)->GetSubmesh(1);
    EXPECT_EQ(submesh.Position(2).x, 2.5f);
    EXPECT_EQ(submesh.Position(2).z, 1e6f + 1);
    // Only that vertex's record changed (its position, and the normal that goes with it), and
    // the header checksum (+0x64) that follows it.
    const std::vector<uint8_t> after = test::ReadFileBytes(m.dir.File("m.map"));
    ASSERT_EQ(after.size(), before.size());
    // Records are stride bytes apart from vertexOffset, so vertex 2's record starts at
    // vertexOffset + 2 * stride.
    const size_t record = submesh.vertexOffset + 2 * submesh.stride;
    for (size_t i = 0; i < after.size(); ++i) {
        // Every byte outside that record and outside the 4 checksum bytes at 0x64 to 0x67 must be
        // unchanged.
        if ((i < record || i >= record + submesh.stride) && (i < 0x64 || i >= 0x68)) {
            ASSERT_EQ(after[i], before[i]) << "at " << i;
        }
    }
    // The record's first 12 bytes differ, so the write landed in that record.
    EXPECT_NE(std::vector<uint8_t>(after.begin() + static_cast<long>(record),
                                   after.begin() + static_cast<long>(record + 12)),
              std::vector<uint8_t>(before.begin() + static_cast<long>(record),
                                   before.begin() + static_cast<long>(record + 12)));

    // Unchanged, an export changes nothing; no BSP, nothing to change.
    m.Export();
    // Planning against a fresh export of the edited map finds nothing to change.
    Result<ImportPlan> same = PlanObjImport(m.context.session.Map(), 0, m.dir.File("out.obj"), log);
    ASSERT_TRUE(same.Succeeded());
    EXPECT_FALSE(same->ChangesSomething(true));
    // The map has only BSP 0, so planning for BSP 1 fails.
    EXPECT_FALSE(PlanObjImport(m.context.session.Map(), 1, m.dir.File("out.obj"), log).Succeeded());
}

TEST(ObjImport, LimitsAndMissingFilesAreRefused) {
    std::string manyVertices = "g a\n";
    // 20001 vertices in one group are refused: no groups come back, and parsing reports failure.
    for (int i = 0; i < 20001; ++i)
        manyVertices += "v 1 2 3\n";
    bool parsed = true;
    EXPECT_TRUE(Import(manyVertices, &parsed).empty());
    EXPECT_FALSE(parsed);
    std::string manyGroups;
    // 1001 group lines are refused, while 1000 still import as 1000 groups.
    for (int i = 0; i < 1001; ++i)
        manyGroups += "g x\n";
    EXPECT_TRUE(Import(manyGroups, &parsed).empty());
    EXPECT_FALSE(parsed);
    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += "g x\n";
    EXPECT_EQ(Import(thousand, &parsed).size(), 1000u);

    CRecordingLog log;
    CObjImporter importer(log);
    // A path that cannot be opened fails with the failure tone and a 'Could not open mesh file'
    // text.
    const Outcome missing = importer.Import("/nonexistent/mesh.obj");
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_EQ(missing.Told().tone, Tone::Failure);
    EXPECT_NE(missing.Told().log.find("Could not open mesh file"), std::string::npos);
}

} // namespace
} // namespace vexlan
