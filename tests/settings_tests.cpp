// vexlan.dat: defaults, the byte layout, loading, saving and Apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/Bytes.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using test::CTempDir;

// Load in an empty folder writes a 332-byte vexlan.dat, and the checks below fix its layout: the
// marker at 0, a 256-byte path at 4, then an int draw flag and a float distance in turn from 0x104
// to 0x130, the overall distance at 0x134, and ints from 0x138 on.
TEST(Settings, FirstStartWritesTheDefaultsFieldByField) {
    CTempDir dir;
    CSettings settings(dir.Path().string());
    const Outcome loaded = settings.Load();
    const std::vector<uint8_t> file = test::ReadFileBytes(dir.File("vexlan.dat"));
    ASSERT_EQ(file.size(), 332u);
    // The leading 1 marks the file as ours; any other value makes Load treat the file as foreign.
    EXPECT_EQ(LoadAt<int32_t>(file.data(), 0x000), 1);
    // No path: the bitmaps.map beside the map.
    EXPECT_EQ(std::count(file.begin() + 4, file.begin() + 4 + 256, 0), 256);
    EXPECT_EQ(settings.GetBitmapsPath(), "");
    const struct {
        uint32_t offset;
        float value;
    } floats[] = {{0x108, 50}, {0x110, 50}, {0x118, 50}, {0x120, 50},
                  {0x128, 50}, {0x130, 10}, {0x134, 100}};
    for (const auto& f : floats)
        EXPECT_EQ(LoadAt<float>(file.data(), f.offset), f.value) << std::hex << f.offset;
    const struct {
        uint32_t offset;
        int32_t value;
    } ints[] = {{0x104, 1},   {0x10C, 1},   {0x114, 1},   {0x11C, 1},   {0x124, 1}, {0x12C, 1},
                {0x138, 150}, {0x13C, 150}, {0x140, 600}, {0x144, 600}, {0x148, 0}};
    for (const auto& i : ints)
        EXPECT_EQ(LoadAt<int32_t>(file.data(), i.offset), i.value) << std::hex << i.offset;
    EXPECT_TRUE(loaded.Succeeded());
    // A clean first start reports success with no detail text for the user.
    EXPECT_TRUE(loaded.Told().detail.empty());
}

TEST(Settings, StoredValuesAreReadBackAndForeignFilesReplaced) {
    CTempDir dir;
    SettingsRecord stored = DefaultSettings();
    stored.overallDistance = 321.0f;
    stored.invertMouse = 1;
    // The file is written as the raw bytes of a SettingsRecord, so the record's memory layout is
    // the file layout.
    std::vector<uint8_t> bytes(sizeof stored);
    std::memcpy(bytes.data(), &stored, sizeof stored);
    test::WriteFileBytes(dir.File("vexlan.dat"), bytes);
    CSettings settings(dir.Path().string());
    EXPECT_TRUE(settings.Load());
    EXPECT_EQ(settings.GetOverallDrawDistance(), 321.0f);
    EXPECT_TRUE(settings.GetInvertMouse());

    // Only the marker changes, yet the whole file is dropped: the defaults load (overall 100) and
    // the file is written again with marker 1.
    bytes[0] = 2; // not our marker
    test::WriteFileBytes(dir.File("vexlan.dat"), bytes);
    CSettings fresh(dir.Path().string());
    EXPECT_TRUE(fresh.Load());
    EXPECT_EQ(fresh.GetOverallDrawDistance(), 100.0f);
    EXPECT_EQ(test::ReadFileBytes(dir.File("vexlan.dat"))[0], 1);
}

// The path earlier versions wrote as their default is a Windows folder: read as no path, so that
// the bitmaps.map beside the map is used and Options shows no foreign folder. A path the user
// chose stays.
TEST(Settings, TheOldWindowsDefaultPathReadsAsNone) {
    CTempDir dir;
    for (const char* stored : {"C:\\Program Files\\Microsoft Games\\Halo\\MAPS\\bitmaps.map",
                               "/games/halo/bitmaps.map"}) {
        SettingsRecord record = DefaultSettings();
        // Copying at most 255 bytes leaves the record's last path byte as the defaults left it, so
        // the path stays terminated.
        std::strncpy(record.bitmapsPath, stored, 255);
        std::vector<uint8_t> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        test::WriteFileBytes(dir.File("vexlan.dat"), bytes);
        CSettings settings(dir.Path().string());
        EXPECT_TRUE(settings.Load());
        // Only the path starting with "C:" reads back empty. The other path is kept as stored.
        EXPECT_EQ(settings.GetBitmapsPath(), std::string(stored).starts_with("C:") ? "" : stored);
    }
}

// The draw flags are the Options dialog's Draw boxes: Apply takes them, and a class whose flag is
// off is not drawn (Equipment's flag covers multiplayer equipment; spawns and flags have none).
TEST(Settings, DrawFlagsSayWhichClassesAreDrawn) {
    CTempDir dir;
    CSettings settings(dir.Path().string());
    EXPECT_TRUE(settings.Load());
    for (const ObjectClassInfo& info : kObjectClasses)
        EXPECT_TRUE(settings.Draws(info.value)) << info.label;
    const struct {
        int32_t SettingsRecord::*flag;
        uint32_t offset;
        std::vector<ObjectClass> hidden;
    } cases[] = {
        {&SettingsRecord::vehicleFlag, 0x104, {ObjectClass::Vehicles}},
        {&SettingsRecord::sceneryFlag, 0x10C, {ObjectClass::Scenery}},
        {&SettingsRecord::weaponFlag, 0x114, {ObjectClass::Weapons}},
        {&SettingsRecord::equipmentFlag, 0x11C, {ObjectClass::Equipment, ObjectClass::MpEquipment}},
        {&SettingsRecord::devicesFlag, 0x124, {ObjectClass::SpDevices}},
        {&SettingsRecord::bipedsFlag, 0x12C, {ObjectClass::Bipeds}},
    };
    for (const auto& c : cases) {
        SettingsRecord changed = DefaultSettings();
        // Each case clears one flag on a fresh default record, so only that flag's classes go
        // hidden. Equipment's flag hides two classes.
        changed.*c.flag = 0;
        EXPECT_TRUE(settings.Apply(changed));
        for (const ObjectClassInfo& info : kObjectClasses) {
            const bool hidden =
                std::find(c.hidden.begin(), c.hidden.end(), info.value) != c.hidden.end();
            EXPECT_EQ(settings.Draws(info.value), !hidden) << info.label;
        }
        const std::vector<uint8_t> file = test::ReadFileBytes(dir.File("vexlan.dat"));
        // Apply also saves, so the cleared flag is already in the file at its offset.
        EXPECT_EQ(LoadAt<int32_t>(file.data(), c.offset), 0) << std::hex << c.offset;
    }
}

TEST(Settings, ApplyTakesPathFlagsDistancesAndInvertButNotTheRectangle) {
    CTempDir dir;
    CSettings settings(dir.Path().string());
    EXPECT_TRUE(settings.Load());
    // The record is value-initialised, so every field not set below is zero.
    SettingsRecord changed{};
    // All 256 bytes are filled, leaving no terminator: Apply keeps the first 255 and the file
    // stores a zero at byte 4 + 255.
    std::memset(changed.bitmapsPath, 'p', sizeof changed.bitmapsPath); // 256 bytes, no terminator
    // A negative distance is taken as it stands.
    changed.bipedsDistance = -5.0f;
    changed.overallDistance = 2000.0f;
    changed.invertMouse = 1;
    changed.infoLeft = 999;
    changed.vehicleFlag = 0;
    EXPECT_TRUE(settings.Apply(changed));
    EXPECT_EQ(settings.GetBitmapsPath(), std::string(255, 'p'));
    EXPECT_EQ(settings.GetDrawDistance(ObjectClass::Bipeds), -5.0f);
    int32_t left, top, right, bottom;
    settings.GetSelectionInfoRect(left, top, right, bottom);
    // The rectangle keeps its default despite infoLeft = 999.
    EXPECT_EQ(left, 150);
    const std::vector<uint8_t> file = test::ReadFileBytes(dir.File("vexlan.dat"));
    EXPECT_EQ(LoadAt<float>(file.data(), 0x134), 2000.0f);
    EXPECT_EQ(LoadAt<int32_t>(file.data(), 0x104), 0); // the vehicle draw flag
    EXPECT_FALSE(settings.Draws(ObjectClass::Vehicles));
    EXPECT_EQ(file[4 + 255], 0);
}

TEST(Settings, SaveFailureIsShownAndTheProgramGoesOn) {
    CTempDir dir;
    // The folder does not exist, so the first save fails. Load still returns an outcome whose
    // detail names the file, and the defaults stay in use.
    CSettings settings(dir.File("no-such-folder"));
    EXPECT_EQ(settings.Load().Told().detail, "Error saving 'vexlan.dat' (initialization settings)");
    EXPECT_EQ(settings.GetOverallDrawDistance(), 100.0f);
}

} // namespace
} // namespace vexlan
