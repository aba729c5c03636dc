// What a file is, told by its bytes (a map, a compressed map of either form, one cut short, no
// map), why a path cannot be opened, and the re-release's maps: their address base and flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/ChunkedMaps.h"
#include "format/MapKind.h"
#include "mapwriter/SampleLevel.h"
#include "platform/FileProblem.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::CMapWriter;
using test::CTempDir;
using test::CTestContext;

// Wraps IdentifyMapFile with a reader over the bytes in memory. A read that reaches past the end
// returns false, so a short vector looks to the identifier like a file that stops early.
MapFileFacts Identify(const std::vector<uint8_t>& file) {
    return IdentifyMapFile(file.size(), [&file](uint64_t offset, void* buffer, size_t length) {
        // The offset is tested first so that file.size() - offset cannot wrap below zero.
        // Comparing against the room left, rather than adding offset and length, keeps a huge
        // length from overflowing the sum.
        if (offset > file.size() || length > file.size() - offset)
            return false;
        std::memcpy(buffer, file.data() + offset, length);
        return true;
    });
}

// The sample level with room for three chunks.
std::vector<uint8_t> SampleMap() {
    CMapWriter writer(7);
    mapwriter::BuildSampleLevel(writer);
    // The zeros push the map past 0x20000-byte chunks twice over. For example, 300000 / 131072 is
    // about 2.3, so the chunked form has at least three chunks.
    writer.AddRaw().AppendZeros(300000);
    return writer.Build();
}

// The Xbox form: the header, then the rest as one zlib stream.
std::vector<uint8_t> XboxForm(const std::vector<uint8_t>& map) {
    // The first 2048 bytes stay raw and only the rest goes through compress.
    std::vector<uint8_t> out(map.begin(), map.begin() + 2048);
    uLongf length = compressBound(static_cast<uLong>(map.size() - 2048));
    out.resize(2048 + length);
    compress(out.data() + 2048, &length, map.data() + 2048, static_cast<uLong>(map.size() - 2048));
    out.resize(2048 + length);
    return out;
}

std::vector<uint8_t> Chunked(const std::vector<uint8_t>& map) {
    // The third argument to DeflateChunks is passed through as given.
    return DeflateChunks(map.data(), map.size(), 6);
}

TEST(MapKind, FilesAreToldByTheirBytes) {
    const std::vector<uint8_t> map = SampleMap();
    // The cast to long gives the iterator a signed distance. The cut copy keeps the header, so its
    // announced length is still the full map size (checked at the end).
    std::vector<uint8_t> cut(map.begin(), map.begin() + static_cast<long>(map.size() / 2));
    std::vector<uint8_t> inHeader(map.begin(), map.begin() + 1000);
    std::vector<uint8_t> chunked = Chunked(map);
    std::vector<uint8_t> notZlib = chunked;
    // The chunked form begins with a uint32 count at offset 0, then uint32 chunk offsets from 4.
    // Each chunk has a 4-byte field before its zlib stream, so the stream's first byte sits at the
    // chunk offset plus 4.
    const uint32_t firstChunk = LoadAt<uint32_t>(notZlib.data(), 4);
    notZlib[firstChunk + 4] = 0x5D; // an LZMA-like start instead of zlib's 0x78
    // Each case gets a fresh copy of the chunked bytes with one field of the header or table
    // changed.
    const auto withOffsets = [&chunked](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> bytes = chunked;
        change(bytes);
        return bytes;
    };
    const uint32_t count = LoadAt<uint32_t>(chunked.data(), 0);
    // Several cases rewrite the second table entry at offset 8, so at least two chunks must exist.
    ASSERT_GE(count, 2u);
    const std::string text = "not a map, only some words that are long enough to be read";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        MapFileKind kind;
    } cases[] = {
        {"a map", map, MapFileKind::Map},
        {"a map cut short", cut, MapFileKind::CutShort},
        {"a map cut inside its header", inHeader, MapFileKind::CutShort},
        {"the Xbox form", XboxForm(map), MapFileKind::Compressed},
        {"the chunked form", chunked, MapFileKind::Chunked},
        {"chunks that are not zlib", notZlib, MapFileKind::ChunkedNotZlib},
        {"text", {text.begin(), text.end()}, MapFileKind::NotAMap},
        {"no chunks", withOffsets([](auto& b) { StoreAt<uint32_t>(b.data(), 0, 0); }),
         MapFileKind::NotAMap},
        {"more chunks than the file holds",
         withOffsets([](auto& b) { StoreAt<uint32_t>(b.data(), 0, 0x40000000); }),
         MapFileKind::NotAMap},
        {"offsets that go back", withOffsets([](auto& b) {
             // The second chunk is made to start one byte before the first.
             StoreAt<uint32_t>(b.data(), 8, LoadAt<uint32_t>(b.data(), 4) - 1);
         }),
         MapFileKind::NotAMap},
        {"an offset inside the table",
         withOffsets([](auto& b) { StoreAt<uint32_t>(b.data(), 4, 4); }), MapFileKind::NotAMap},
        {"an offset past the end", withOffsets([](auto& b) {
             // The first chunk is made to start 10 bytes past the end of the file.
             StoreAt<uint32_t>(b.data(), 4, static_cast<uint32_t>(b.size() + 10));
         }),
         MapFileKind::NotAMap},
        {"a chunk that claims more than zlib can expand", withOffsets([](auto& b) {
             // The first chunk is left only 6 bytes: its 4-byte field and 2 bytes of stream. Too
             // few bytes are left to expand to the length its field claims.
             StoreAt<uint32_t>(b.data(), 8, LoadAt<uint32_t>(b.data(), 4) + 6);
         }),
         MapFileKind::NotAMap},
        {"a chunk larger than 0x20000", withOffsets([](auto& b) {
             // This overwrites the first chunk's leading field, which must not exceed 0x20000.
             StoreAt<uint32_t>(b.data(), LoadAt<uint32_t>(b.data(), 4), 0x20001);
         }),
         MapFileKind::NotAMap},
    };
    // SCOPED_TRACE names the case in any failure message, since the cases share one loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Identify(c.bytes).kind, c.kind);
    }
    // A chunked file's facts carry its chunk table. The expanded length must equal the map before
    // compression.
    const MapFileFacts facts = Identify(chunked);
    ASSERT_TRUE(facts.chunks.has_value());
    EXPECT_EQ(facts.chunks->chunks.size(), count);
    EXPECT_EQ(facts.chunks->expandedLength, map.size());
    EXPECT_EQ(Identify(cut).announced, map.size());
}

// Each kind of file that is no map to read fails its open with a message of its own; the open map
// stays open. A compressed map of either form opens as the compressed map it is.
TEST(MapKind, OpensSayWhatTheFileIs) {
    CTempDir dir;
    const std::vector<uint8_t> map = SampleMap();
    test::WriteFileBytes(dir.File("good.map"), map);
    std::vector<uint8_t> notZlib = Chunked(map);
    // The same change as notZlib in the first test: the first chunk's stream no longer starts as
    // zlib.
    notZlib[LoadAt<uint32_t>(notZlib.data(), 4) + 4] = 0x5D;
    // A real folder is made so that folder.map exists but is not a file.
    std::filesystem::create_directory(dir.File("folder.map"));
    const std::string missing = dir.File("missing.map");
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {"cut.map", std::vector<uint8_t>(map.begin(), map.begin() + 5000),
         Format(" is cut short: its header says the map has %zu bytes, but the file has only "
                "5000.",
                map.size())},
        {"console.map", notZlib,
         " is chunk-compressed, but its chunks are not zlib streams (as in console builds): how "
         "to expand them is not known."},
        {"folder.map", {}, " is a folder, not a map file."},
        {"missing.map", {}, " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        // folder.map and missing.map have no bytes, so nothing is written. One stays a folder, the
        // other never exists.
        if (!c.bytes.empty())
            test::WriteFileBytes(path, c.bytes);
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("good.map")));
        EXPECT_FALSE(context.session.Open(path));
        // Only the last log line is checked: the path, then the case's text and a newline, in the
        // failure tone.
        EXPECT_EQ(context.log.Lines().back().text, path + c.text + "\n");
        EXPECT_EQ(context.log.Lines().back().tone, Tone::Failure);
        EXPECT_EQ(context.session.Map().File().Path(), dir.File("good.map"));
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        FileKind kind;
    } compressed[] = {{"xbox-form.map", XboxForm(map), FileKind::CompressedZlib},
                      {"chunked.map", Chunked(map), FileKind::CompressedChunked}};
    CTestContext plain;
    ASSERT_TRUE(plain.session.Open(dir.File("good.map")));
    // The plain map's entry count is what each compressed form must yield once expanded.
    const size_t tags = plain.session.Map().File().Entries().size();
    for (const auto& c : compressed) {
        SCOPED_TRACE(c.name);
        test::WriteFileBytes(dir.File(c.name), c.bytes);
        // This context is built with the temporary folder's path, unlike the others.
        CTestContext context(dir.Path().string());
        ASSERT_TRUE(context.session.Open(dir.File(c.name)));
        EXPECT_EQ(context.session.Document().File().Kind(), c.kind);
        EXPECT_EQ(context.session.Map().File().Entries().size(), tags);
    }
}

// Why a path cannot be opened, as the system says it. A file that may not be read is tried as
// another user when the tests run as root, who may read anything.
TEST(FileProblem, EachReasonIsToldApart) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("map.map"), {1, 2, 3});
    // A named pipe exists but is neither a file nor a folder.
    ASSERT_EQ(::mkfifo(dir.File("pipe.map").c_str(), 0600), 0);
    EXPECT_EQ(ProblemOpening(dir.File("map.map"), true), FileProblem::None);
    EXPECT_EQ(ProblemOpening(dir.File("none.map"), false), FileProblem::Missing);
    // A path whose folder is missing also counts as Missing.
    EXPECT_EQ(ProblemOpening(dir.File("none/a.map"), false), FileProblem::Missing);
    EXPECT_EQ(ProblemOpening(dir.Path().string(), false), FileProblem::Folder);
    // A folder is reported as Folder whether it is to be read or written.
    EXPECT_EQ(ProblemOpening(dir.Path().string(), true), FileProblem::Folder);
    EXPECT_EQ(ProblemOpening(dir.File("pipe.map"), false), FileProblem::NotAFile);
    EXPECT_EQ(FileProblemText(FileProblem::Folder, "/maps", false),
              "/maps is a folder, not a map file.");
    EXPECT_EQ(FileProblemText(FileProblem::NoPermission, "/a.map", true),
              "You have no permission to write /a.map.");

    ::chmod(dir.File("map.map").c_str(), 0400);
    // The check runs in a forked child so that the change of user cannot touch the test process.
    // The child's exit code carries the FileProblem value. Exit 100 marks a failed change of user,
    // which matches neither expectation.
    const auto problemAsOther = [&](bool writing) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(100);
            ::_exit(static_cast<int>(ProblemOpening(dir.File("map.map"), writing)));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that did not exit normally gives -1, which fails both checks.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The folder lets others through, the file only its owner read it.
    ::chmod(dir.Path().c_str(), 0755);
    // As root, the child becomes another user and is refused the read. Otherwise the child is the
    // owner and may read.
    EXPECT_EQ(problemAsOther(false), ::geteuid() == 0 ? static_cast<int>(FileProblem::NoPermission)
                                                      : static_cast<int>(FileProblem::None));
    // Writing is refused in both cases, since 0400 grants no write even to the owner.
    EXPECT_EQ(problemAsOther(true), static_cast<int>(FileProblem::NoPermission));
}

// A re-release map's addresses count from a base it chooses: the tag array address less 0x28. Its
// flags (+0x68) are kept raw. A base that puts the tags outside the file is refused, saying so.
TEST(ReRelease, TheAddressBaseFollowsTheTagArray) {
    CTempDir dir;
    CMapWriter writer(13);
    mapwriter::BuildSampleLevel(writer);
    writer.SetMemoryBase(0x6A000000);
    std::vector<uint8_t> bytes = writer.Build();
    // The flags word at 0x68 is set after Build so the test can see it come back unchanged from
    // Flags().
    StoreAt<uint32_t>(bytes.data(), 0x68, 0x5);
    test::WriteFileBytes(dir.File("v13.map"), bytes);
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("v13.map")));
    const CMapFile& map = context.session.Map().File();
    EXPECT_TRUE(map.IsReRelease());
    // The magic is the memory base set on the writer, less the file offset of the tag index.
    EXPECT_EQ(map.Magic(), 0x6A000000u - writer.IndexOffset());
    EXPECT_EQ(map.Flags(), 0x5u);
    EXPECT_EQ(map.TagSpace(), 0x4000000u);
    EXPECT_GT(context.session.Map().Bsps().GetSubmeshCount(0), 0);

    // The tag array address is stored as a uint32 at the tag index offset. Each moved copy
    // overwrites only that word.
    const uint32_t index = writer.IndexOffset();
    // The base is the address less 0x28, taken as unsigned. For example, 0x10 gives 0xFFFFFFE8,
    // and 0x6B000028 gives 0x6B000000. The expected message is built with the same subtraction.
    for (const uint32_t arrayAddress : {0x10u, 0x6B000028u}) {
        SCOPED_TRACE(arrayAddress);
        std::vector<uint8_t> moved = bytes;
        StoreAt<uint32_t>(moved.data(), index, arrayAddress);
        test::WriteFileBytes(dir.File("moved.map"), moved);
        CTestContext refused;
        EXPECT_FALSE(refused.session.Open(dir.File("moved.map")));
        const std::string text =
            dir.File("moved.map") +
            Format(" is a re-release map whose tag index cannot be placed: with the address base "
                   "0x%08X (its tag array address 0x%08X less 0x28) its tags lie outside the "
                   "file, and how else this map addresses them is not known.",
                   arrayAddress - 0x28, arrayAddress);
        // Exactly one message is shown, and it is this one.
        EXPECT_EQ(refused.messages.shown, std::vector<std::string>{text});
    }
}

} // namespace
} // namespace vexlan
