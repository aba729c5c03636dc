// vexlan-cli export-bitmaps as a user's script runs it: the files, their names, their pixels,
// and bitmaps that cannot be decoded.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/Format.h"
#include "mapwriter/Bitmaps.h"
#include "support/CliRunner.h"
#include "support/TestContext.h"
#include "textures/BitmapDecoder.h"

namespace vexlan {
namespace {

using mapwriter::BitmapDesc;
using test::CliResult;
using test::CTempDir;

// Builds a test bitmap of width x height in the given format. Each pixel word mixes x, y and seed
// so neighbouring pixels and different seeds differ; the alpha byte comes from x * 40 + y, for
// example 42 at x = 1, y = 2. Formats at or above kDxt1 go through the block encoder, the rest
// through the uncompressed one, so the record holds the encoded bytes a map would store.
BitmapDesc Pattern(int width, int height, int format, uint32_t seed) {
    std::vector<uint32_t> argb;
    // Pixels are pushed row by row, so word y * width + x is pixel (x, y), the order both encoders
    // receive.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            argb.push_back(static_cast<uint32_t>(x * 40 + y) << 24 | (seed * 0x10203u) |
                           static_cast<uint32_t>(x * 30) << 16 | static_cast<uint32_t>(y * 20));
    BitmapDesc bitmap;
    // The descriptor keeps 16-bit sizes and format; every size used in these tests fits.
    bitmap.width = static_cast<int16_t>(width);
    bitmap.height = static_cast<int16_t>(height);
    bitmap.format = static_cast<int16_t>(format);
    // The ternary assumes every block-compressed format sorts at or after kDxt1.
    bitmap.pixels = format >= bitmapformat::kDxt1
                        ? mapwriter::EncodeDxt(argb, width, height, format)
                        : mapwriter::EncodeUncompressed(argb, format);
    return bitmap;
}

// A PC map with bitmaps of one and of two records, one whose record asks for far more pixels than
// its data holds, and one whose path tries to climb out of the export folder.
class ExportBitmaps : public ::testing::Test {
protected:
    // Each test gets a fresh PC (version 7) map in its own temporary folder. Tags are added in the
    // order the export is expected to list them (one, two, broken, climber, twin), and the files
    // are written only after every tag exists.
    void SetUp() override {
        mapwriter::CMapWriter writer(7);
        // A single record, so its PNG takes the bare tag path with no record suffix.
        one = mapwriter::AddBitmap(writer, "bitmaps\\walls\\one",
                                   {Pattern(8, 8, bitmapformat::kA8R8G8B8, 1)});
        // Two records in different formats, one of them DXT5, so the names gain _0 and _1 and both
        // decoder paths are exercised.
        two = mapwriter::AddBitmap(
            writer, "bitmaps\\two",
            {Pattern(4, 4, bitmapformat::kA4R4G4B4, 2), Pattern(8, 4, bitmapformat::kDxt5, 3)});
        // Encoded as 2 x 2 A8R8G8B8, which makes its data 16 bytes; only the header is enlarged
        // afterwards.
        BitmapDesc damaged = Pattern(2, 2, bitmapformat::kA8R8G8B8, 4);
        damaged.width = damaged.height = 1024; // 16 bytes cannot hold a million pixels
        broken = mapwriter::AddBitmap(writer, "bitmaps\\broken", {damaged});
        // The leading ".." and "." parts are expected to be dropped, so this lands at
        // out/outside/climber.png.
        climber = mapwriter::AddBitmap(writer, "..\\..\\outside\\.\\climber",
                                       {Pattern(2, 2, bitmapformat::kR5G6B5, 5)});
        // Protected maps give many tags one path; none overwrites another's file.
        twin = mapwriter::AddBitmap(writer, "bitmaps\\walls\\one",
                                    {Pattern(2, 2, bitmapformat::kA8R8G8B8, 6)});
        // An empty scenario at levels\e\e, with no BSPs or objects; the export reads only bitmap
        // tags.
        mapwriter::AddScenario(writer, "levels\\e\\e", {});
        writer.Write(map);
        // The PC map's pixel data goes into bitmaps.map beside level.map, in the same temporary
        // folder.
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
    }

    // Every CLI run sends its stderr through stderr.txt in the temporary folder and returns the
    // exit status with both output streams.
    CliResult Run(const std::vector<std::string>& args) {
        return test::RunCli(args, dir.File("stderr.txt"));
    }

    // The pixels of a written PNG as the decoder's words, 0xAARRGGBB.
    static std::vector<uint32_t> PngWords(const std::string& path) {
        // Converting to ARGB32 makes pixel() return 0xAARRGGBB whatever channels the PNG stored. A
        // missing or unreadable file gives a null image and thus an empty vector, which the main
        // test asserts against.
        const QImage image =
            QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
        std::vector<uint32_t> words;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                words.push_back(image.pixel(x, y));
        return words;
    }

    // What `vexlan-cli decode` writes for the same bitmap, raw.
    std::vector<uint32_t> DecodedWords(TagId tag, int record) {
        // Each call overwrites the same raw file, so one decode is read back before the next
        // starts.
        const std::string raw = dir.File("decoded.raw");
        const CliResult decoded =
            Run({"decode", map, Format("%08X", tag), raw, "--bitmap", std::to_string(record)});
        // Non-fatal: if decode fails, the empty or stale words make the caller's comparison fail
        // with this message beside it.
        EXPECT_EQ(decoded.status, 0) << decoded.err;
        const std::vector<uint8_t> bytes = test::ReadFileBytes(raw);
        // Four bytes per word in host order; any trailing bytes short of a word are dropped. An 8
        // x 8 record gives 256 bytes, which is 64 words.
        std::vector<uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    // dir must be declared before map and out, because their initializers call dir.File and
    // members initialize in declaration order.
    CTempDir dir;
    std::string map = dir.File("level.map");
    // The export folder is not created here; the command has to create it.
    std::string out = dir.File("out");
    // Tag ids filled in by SetUp, used both to build the expected JSON lines and to decode
    // reference pixels.
    TagId one = 0, two = 0, broken = 0, climber = 0, twin = 0;
};

TEST_F(ExportBitmaps, WritesEveryRecordNamedAfterItsTagPathWithTheDecodersPixels) {
    const CliResult result = Run({"export-bitmaps", map, out});
    // The damaged bitmap is listed with its reason, the others are written all the same.
    EXPECT_EQ(result.status, 1);
    // Six records in all: one, two's two, broken, climber and twin.
    EXPECT_EQ(result.err, "vexlan-cli: 1 of 6 bitmaps were not written\n");
    // One JSON line per record in tag order. Each backslash of a tag name appears as four in this
    // source: JSON doubles it and the C++ literal doubles it again. The broken record has an error
    // and no file, width or height. The twin's path collides with one's, so its file gets the tag
    // id as eight hex digits.
    const std::string expected =
        Format("{\"file\":\"%s/bitmaps/walls/one.png\",\"tag\":%u,\"name\":\"bitmaps\\\\walls\\\\"
               "one\",\"bitmap\":0,\"width\":8,\"height\":8}\n",
               out.c_str(), one) +
        Format("{\"file\":\"%s/bitmaps/two_0.png\",\"tag\":%u,\"name\":\"bitmaps\\\\two\","
               "\"bitmap\":0,\"width\":4,\"height\":4}\n",
               out.c_str(), two) +
        Format("{\"file\":\"%s/bitmaps/two_1.png\",\"tag\":%u,\"name\":\"bitmaps\\\\two\","
               "\"bitmap\":1,\"width\":8,\"height\":4}\n",
               out.c_str(), two) +
        Format("{\"tag\":%u,\"name\":\"bitmaps\\\\broken\",\"bitmap\":0,\"error\":\"1024 x 1024 "
               "pixels cannot come from 16 bytes\"}\n",
               broken) +
        Format("{\"file\":\"%s/outside/climber.png\",\"tag\":%u,\"name\":\"..\\\\..\\\\outside\\\\."
               "\\\\climber\",\"bitmap\":0,\"width\":2,\"height\":2}\n",
               out.c_str(), climber) +
        Format("{\"file\":\"%s/bitmaps/walls/one_%08X.png\",\"tag\":%u,\"name\":\"bitmaps\\\\"
               "walls\\\\one\",\"bitmap\":0,\"width\":2,\"height\":2}\n",
               out.c_str(), twin, twin);
    EXPECT_EQ(result.out, expected);

    // Every file the export reported, each with the tag and record its pixels must come from.
    const struct {
        std::string file;
        TagId tag;
        int record;
    } written[] = {{"bitmaps/walls/one.png", one, 0},
                   {"bitmaps/two_0.png", two, 0},
                   {"bitmaps/two_1.png", two, 1},
                   {"outside/climber.png", climber, 0},
                   {Format("bitmaps/walls/one_%08X.png", twin), twin, 0}};
    for (const auto& w : written) {
        SCOPED_TRACE(w.file);
        const std::vector<uint32_t> png = PngWords(out + "/" + w.file);
        ASSERT_FALSE(png.empty());
        // A PNG must hold exactly the pixels the decode command gives for the same record.
        EXPECT_EQ(png, DecodedWords(w.tag, w.record));
    }
    EXPECT_FALSE(std::filesystem::exists(out + "/bitmaps/broken.png"));
    // Nothing may appear next to the export folder, where the climber's ".." parts would lead.
    EXPECT_FALSE(std::filesystem::exists(dir.File("outside")));
}

TEST_F(ExportBitmaps, OneTagOnlyWithTag) {
    // A 0x prefix and lowercase hex are accepted for the tag id.
    const CliResult result = Run({"export-bitmaps", map, out, "--tag", Format("0x%08x", one)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("/bitmaps/walls/one.png\""), std::string::npos);
    // One newline means exactly one record line, since tag one has a single record.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(out + "/bitmaps/two_0.png"));
}

// Each case must print nothing on stdout. Usage errors exit 2, other failures 1.
TEST_F(ExportBitmaps, UsageAndFailures) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"export-bitmaps", map},
         2,
         "vexlan-cli: usage: vexlan-cli export-bitmaps MAP DIR "
         "[--tag TAGID]\n"},
        {{"export-bitmaps", map, out, "--tag", "E0000000"},
         1,
         "vexlan-cli: no listed bitm tag with id E0000000\n"},
        {{"export-bitmaps", map, map}, 1, nullptr}, // a file is no folder
        {{"export-bitmaps", dir.File("missing.map"), out}, 1, nullptr},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(c.args);
        // The last argument is streamed so a failure names its case.
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_EQ(result.out, "");
        if (c.err != nullptr) {
            EXPECT_EQ(result.err, c.err);
        }
    }
}

} // namespace
} // namespace vexlan
