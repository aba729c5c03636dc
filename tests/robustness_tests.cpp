// The worst inputs the fuzzing found shapes of: an index that fills the file with random entries,
// and tags that all read the same metadata over and over. They open, stay bounded, and end.
#include <gtest/gtest.h>

#include <random>

#include "common/Bytes.h"
#include "common/Colours.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

constexpr uint32_t kSize = 4u << 20;
constexpr uint32_t kMagic = 0x40440000 - 0x800;

std::vector<uint8_t> PcHeader(std::vector<uint8_t> data, int32_t count) {
    StoreAt<int32_t>(data.data(), 4, 7);
    StoreAt<uint32_t>(data.data(), 8, kSize);
    StoreAt<uint32_t>(data.data(), 0x10, 0x800);
    StoreAt<uint32_t>(data.data(), 0x800, 0x800 + 40 + kMagic);
    StoreAt<int32_t>(data.data(), 0x80C, count);
    return data;
}

TEST(WorstInputs, RandomEntriesFillingTheFile) {
    std::mt19937 random(3);
    std::vector<uint8_t> data(kSize);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    test::CTempDir dir;
    test::WriteFileBytes(dir.File("random.map"),
                         PcHeader(data, static_cast<int32_t>((kSize - 0x800 - 40) / 32)));
    test::CTestContext context;
    EXPECT_TRUE(context.session.Open(dir.File("random.map")));
    context.session.Close();
}

TEST(WorstInputs, EveryTagReadingTheSameMetadata) {
    std::mt19937 random(4);
    std::vector<uint8_t> data(kSize);
    const int32_t count = 20000;
    const uint32_t region = 0x800 + 40 + count * 32 + 0x1000;
    for (uint32_t at = region; at < region + (1u << 20); ++at)
        data[at] = static_cast<uint8_t>(random());
    const uint32_t classes[4][2] = {
        {mapwriter::StoredClass("shdr"), mapwriter::StoredClass("shdr")},
        {mapwriter::StoredClass("mod2"), 0xFFFFFFFF},
        {mapwriter::StoredClass("scnr"), 0xFFFFFFFF},
        {mapwriter::StoredClass("bitm"), 0xFFFFFFFF}};
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* entry = data.data() + 0x800 + 40 + i * 32;
        StoreAt<uint32_t>(entry, 0, classes[i % 4][0]);
        StoreAt<uint32_t>(entry, 4, classes[i % 4][1]);
        StoreAt<uint32_t>(entry, 12, 0xE1740000u + static_cast<uint32_t>(i) * 0x10001u);
        StoreAt<uint32_t>(entry, 16, region + kMagic);
        StoreAt<uint32_t>(entry, 20, region + (i % 2 == 0 ? 0 : 90000) + kMagic);
    }
    test::CTempDir dir;
    test::WriteFileBytes(dir.File("repeat.map"), PcHeader(data, count));
    test::CTestContext context;
    EXPECT_TRUE(context.session.Open(dir.File("repeat.map")));
    bool refused = false;
    for (const LogLine& line : context.log.Lines())
        refused |= line.colour == kRed && line.text.find("over and over") != std::string::npos;
    EXPECT_TRUE(refused);
}

} // namespace
} // namespace vexlan
