// vexlan-cli as a user runs it: exit codes, output forms and what it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/Checksum.h"
#include "mapwriter/SampleLevel.h"
#include "objects/Scenario.h"
#include "support/CliRunner.h"
#include "support/GltfReading.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using test::CliResult;
using test::CTempDir;

// Runs the CLI with these arguments and sends its standard error through stderr.txt in the test's
// temp folder, so each result carries status, out and err. Tests that need another folder or a
// user prefix call test::RunCli directly.
CliResult RunCli(const std::vector<std::string>& args, const CTempDir& dir) {
    return test::RunCli(args, dir.File("stderr.txt"));
}

// Fixture: each test gets a fresh temp folder holding sample.map, a version 7 build of the sample
// level, with bitmaps.map beside it. Every test may change these files freely.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // Version 7 is the PC kind, as InfoNamesTheKindOfMapAndOtherVersionsAreRefused checks.
        // Several tests rely on the sample's content, such as Vehicle 0 at x 10: one move of +1
        // reads back 11, and moves of +1 then +2 read back 13.
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildSampleLevel(writer);
        writer.Write(map);
        // A PC map looks for its bitmaps.map, so it is written beside the map.
        // FailuresSayTheirCauseAndTheWayOut copies the map to a folder without it to get the
        // warning.
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
    }
    // Must stay declared before `map`: members are initialised in declaration order, and map's
    // initialiser calls dir.File.
    CTempDir dir;
    std::string map = dir.File("sample.map");
};

TEST_F(Cli, InfoAndTagsDescribeTheIndex) {
    test::CTestContext context;
    // Opened in this process to get the values the CLI must print.
    ASSERT_TRUE(context.session.Open(map));
    const CMapFile& opened = context.session.Map().File();

    const CliResult info = RunCli({"info", map}, dir);
    EXPECT_EQ(info.status, 0);
    // Stored and computed checksum are both expected to equal the stored value, since the writer
    // has just written a clean map. Used tag space is the tag data size plus the largest BSP's
    // size, against the fixed PC limit of 24117248 bytes.
    EXPECT_EQ(
        info.out,
        Format("{\"version\":7,\"kind\":\"pc\",\"magic\":%u,\"tag_index_offset\":%u,\"tag_"
               "count\":%zu,"
               "\"model_data_offset\":%u,\"model_index_offset\":%u,\"decompressed_length\":%u,"
               "\"checksum\":{\"stored\":%u,\"computed\":%u,\"dirty\":false},"
               "\"tag_space\":{\"used\":%llu,\"limit\":24117248}}\n",
               opened.Magic(), opened.TagIndexOffset(), opened.Entries().size(),
               opened.IndexHeader().modelDataOffset, opened.IndexHeader().modelIndexOffset,
               opened.DecompressedLength(), opened.StoredChecksum(), opened.StoredChecksum(),
               static_cast<unsigned long long>(opened.TagDataSize() + LargestBspSize(opened))));

    // tags prints a JSON array of one record per entry.
    const CliResult tags = RunCli({"tags", map}, dir);
    EXPECT_EQ(tags.status, 0);
    const TagEntry& first = opened.Entries()[0];
    EXPECT_EQ(tags.out.substr(0, 200).find(Format(
                  "{\"index\":0,\"class\":\"bitm\",\"class2\":\"\\u00FF\\u00FF\\u00FF\\u00FF\","
                  "\"class3\":\"\\u00FF\\u00FF\\u00FF\\u00FF\",\"id\":%u,\"path_offset\":%u,",
                  first.id, first.pathOffset)),
              1u);
    // Tag names keep their backslashes, doubled once by JSON escaping and again in the C++
    // literal.
    EXPECT_NE(tags.out.find("\"name\":\"levels\\\\sample\\\\bitmaps\\\\ground\""),
              std::string::npos);
}

// report reprints what opening the map wrote to the report stream. log prints the open's log lines
// as a JSON array of colour and text pairs, with control characters escaped.
TEST_F(Cli, ReportAndLogRepeatWhatTheOpenWrote) {
    test::CTestContext context;
    ASSERT_TRUE(context.session.Open(map));
    const CliResult report = RunCli({"report", map}, dir);
    EXPECT_EQ(report.status, 0);
    // Must be byte for byte the report the in-process open produced.
    EXPECT_EQ(report.out, context.report.str());
    const CliResult log = RunCli({"log", map}, dir);
    EXPECT_EQ(log.out.find("[{\"colour\":16711680,\"text\":\"Opening file: "), 0u);
    EXPECT_NE(log.out.find("{\"colour\":0,\"text\":\"Loading Submesh[1]\\u000A\"}"),
              std::string::npos);
}

TEST_F(Cli, MoveSavesIntoTheMapAndObjectsShowsIt) {
    // After class and index, move takes changes, not positions: x, y, z, yaw, pitch, roll. Vehicle
    // 0 goes from x 10, y 10 to x 11, y 9.5. Its yaw rises by 0.25 to 0.55, printed with nine
    // significant digits as 0.550000012.
    const CliResult move =
        RunCli({"move", map, "Vehicles", "0", "1", "-0.5", "0", "0.25", "0.5", "0"}, dir);
    EXPECT_EQ(move.status, 0) << move.err;
    // The save reports itself on stderr with the "message: " prefix, and that line is all of
    // stderr.
    EXPECT_EQ(move.err, "message: Changes saved.\n");
    const CliResult objects = RunCli({"objects", map}, dir);
    // objects prints one JSON object keyed by class; Vehicles must be its first key and Vehicle 0
    // its first record.
    EXPECT_EQ(objects.out.find(
                  "{\"Vehicles\":[{\"x\":11,\"y\":9.5,\"z\":0.5,\"yaw\":0.550000012,\"pitch\":0.5,"
                  "\"roll\":0,\"model\":\"vehicles\\\\sample\\\\jeep\",\"type\":0,\"mp_team\":0,"
                  "\"mp_spawn_flags\":0}],"),
              0u);
}

// A move the record cannot keep fails with the reason and leaves the map and its folder as they
// were; a move that succeeds backs the map up first, as the window does.
TEST_F(Cli, MovesSaveCannotKeepAreRefusedAndOthersAreBackedUp) {
    // Read once; every refused move below is compared against these exact bytes.
    const std::vector<uint8_t> original = test::ReadFileBytes(map);
    // Each case gives the arguments after "move MAP", and the exact reason printed after
    // "vexlan-cli: ". The refused Equipment and Player Spawn moves change only pitch or roll.
    const struct {
        std::vector<std::string> args;
        const char* why;
    } refused[] = {
        {{"Equipment", "0", "0", "0", "0", "0", "0.5", "0.5"},
         "Equipment placements keep no pitch or roll."},
        {{"Player Spawns", "0", "1", "0", "0", "0", "0", "0.1"},
         "Player Spawn placements keep no pitch or roll."},
        {{"Vehicles", "3", "1", "0", "0", "0", "0", "0"}, "no object 3 of class Vehicles"},
        {{"Vehicles", "0", "nan", "0", "0", "0", "0", "0"},
         "Vehicle 0 cannot be moved there: X must be a number."},
    };
    // A refused move exits 1 with one line naming its reason, leaves the bytes alone and creates
    // no backup. So the check comes before any backup is written.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> args = {"move", map};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult result = RunCli(args, dir);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::string("vexlan-cli: ") + c.why + "\n");
        EXPECT_EQ(test::ReadFileBytes(map), original);
        EXPECT_FALSE(std::filesystem::exists(map + ".bak"));
    }
    // Equipment 0 moved by x +1 and yaw +0.5, with pitch and roll 0, is accepted where the pitch
    // and roll changes above were not.
    const CliResult moved =
        RunCli({"move", map, "Equipment", "0", "1", "0", "0", "0.5", "0", "0"}, dir);
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_NE(test::ReadFileBytes(map), original);
    // The backup holds the map exactly as it was before this first successful change.
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), original);
}

// A copy of the map moved twice, by two runs: the backup keeps the map as it was before the first
// move, byte for byte, and is never replaced. With --no-backup nothing is backed up.
TEST_F(Cli, MovesTwiceKeepTheFirstBackup) {
    // Works on a copy so the fixture's map has no backup yet for the --no-backup run below.
    const std::string copy = dir.File("copy.map");
    std::filesystem::copy_file(map, copy);
    const std::vector<uint8_t> original = test::ReadFileBytes(copy);
    // Two separate runs, +1 then +2 on x; each must report its save.
    for (const char* dx : {"1", "2"}) {
        const CliResult moved =
            RunCli({"move", copy, "Vehicles", "0", dx, "0", "0", "0", "0", "0"}, dir);
        ASSERT_EQ(moved.status, 0) << moved.err;
        EXPECT_EQ(moved.err, "message: Changes saved.\n");
    }
    // After two saves the .bak still equals the bytes from before the first, so an existing backup
    // is not overwritten.
    EXPECT_EQ(test::ReadFileBytes(copy + ".bak"), original);
    // 10 + 1 + 2 = 13: both moves landed.
    EXPECT_NE(RunCli({"objects", copy}, dir).out.find("{\"Vehicles\":[{\"x\":13,"),
              std::string::npos);

    // --no-backup may come after the positional arguments.
    const CliResult unbacked =
        RunCli({"move", map, "Vehicles", "0", "1", "0", "0", "0", "0", "0", "--no-backup"}, dir);
    ASSERT_EQ(unbacked.status, 0) << unbacked.err;
    EXPECT_FALSE(std::filesystem::exists(map + ".bak"));
    // 10 + 1 = 11: the move saved even though no backup was made.
    EXPECT_NE(RunCli({"objects", map}, dir).out.find("{\"Vehicles\":[{\"x\":11,"),
              std::string::npos);
}

// What goes wrong is said with its real cause and the command line's own way out: a backup that
// cannot be written fails the change and writes nothing.
TEST_F(Cli, FailuresSayTheirCauseAndTheWayOut) {
    // A folder with the backup's name makes the backup impossible to write.
    std::filesystem::create_directory(map + ".bak");
    const std::vector<uint8_t> original = test::ReadFileBytes(map);
    const CliResult moved =
        RunCli({"move", map, "Vehicles", "0", "1", "0", "0", "0", "0", "0"}, dir);
    EXPECT_EQ(moved.status, 1);
    // Two lines: the message with the cause and both ways out, then the CLI's own failure line
    // naming the map.
    EXPECT_EQ(moved.err, "message: Could not save changes: the backup " + map +
                             ".bak could not be written, because a folder has that name, so "
                             "nothing was saved. Move that folder away and save again. Or give "
                             "--no-backup.\n"
                             "vexlan-cli: saving the changes to " +
                             map + " failed\n");
    // A backup that cannot be written stops the save before the map is touched.
    EXPECT_EQ(test::ReadFileBytes(map), original);

    // A PC map whose bitmaps.map is nowhere: the line names the option that gives it.
    std::filesystem::create_directory(dir.File("alone"));
    // Copied into a folder with no bitmaps.map beside it.
    std::filesystem::copy_file(map, dir.File("alone/sample.map"));
    const CliResult alone = RunCli({"info", dir.File("alone/sample.map")}, dir);
    // A missing bitmaps.map does not stop info: it exits 0, and stderr holds only the warning
    // naming --bitmaps.
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.err, "message: Unable to open HaloPC 'bitmaps.map' file. Give its path "
                         "with --bitmaps PATH.\n");
}

// Each tag says whether it is external (its data in a resource file, in Custom Edition maps).
TEST_F(Cli, TagsSayWhichAreExternal) {
    // The sample PC map has no external tags, and records put external just before name.
    const CliResult tags = RunCli({"tags", map}, dir);
    ASSERT_EQ(tags.status, 0);
    EXPECT_NE(tags.out.find("\"external\":false,\"name\""), std::string::npos);
    EXPECT_EQ(tags.out.find("\"external\":true"), std::string::npos);
    // Version 609 is the Custom Edition kind. A resource index override on the second tag makes
    // that tag, and only it, external.
    mapwriter::CMapWriter writer(609);
    mapwriter::AddBitmapTag(writer, "a\\inside");
    const TagId external = mapwriter::AddBitmapTag(writer, "a\\outside");
    writer.Overrides(external).resourceIndex = 2;
    writer.Write(dir.File("ce.map"));
    const CliResult ce = RunCli({"tags", dir.File("ce.map")}, dir);
    ASSERT_EQ(ce.status, 0) << ce.err;
    // The flag is matched together with the name that follows it, so each tag's own flag is
    // checked.
    EXPECT_NE(ce.out.find("\"external\":false,\"name\":\"a\\\\inside\""), std::string::npos)
        << ce.out;
    EXPECT_NE(ce.out.find("\"external\":true,\"name\":\"a\\\\outside\""), std::string::npos)
        << ce.out;
}

// The modder's round: add a vehicle, a spawn and a flag, copy a tree, delete the weapon and set a
// spawn's team. Each command saves (backing the map up first), prints the record, and the map
// read again holds exactly that; no byte outside the placement blocks, their references, what was
// appended and the header's file length, tag data size and checksum changed.
TEST_F(Cli, AddDuplicateDeleteAndSetSaveAndPrintTheRecord) {
    // The same round on a re-release map, which grows its tag data alike (within 64 MiB).
    for (const int32_t version : {7, 13}) {
        // Failures name the version; the round is the same for PC (7) and re-release (13) maps.
        SCOPED_TRACE(version);
        // Shadows the fixture's `map`, so each version gets its own file, built the same way.
        const std::string map = dir.File(Format("round-%d.map", version));
        {
            mapwriter::CMapWriter writer(version);
            mapwriter::BuildSampleLevel(writer);
            writer.Write(map);
        }
        // The bytes before any command; the final byte check compares against them.
        const std::vector<uint8_t> original = test::ReadFileBytes(map);
        // Byte ranges a save may change, as (offset, length): three 4-byte header words. 0x64
        // holds the stored checksum, as the checksum tests read it.
        std::vector<std::pair<uint64_t, uint64_t>> allowed = {{0x08, 4}, {0x14, 4}, {0x64, 4}};
        {
            // A scope of its own, so this in-process session is gone before the CLI runs change
            // the file.
            test::CTestContext context;
            ASSERT_TRUE(context.session.Open(map));
            const CScenario& scenario = context.session.Map().Scenario();
            // For each placed class, two ranges are allowed: its record block (record size times
            // the original count, from the block's offset) and the 8-byte reference to that block
            // in the scenario header. All offsets are taken from the map before any edit.
            for (ObjectClass objectClass : kPlacedClasses) {
                allowed.push_back(
                    {scenario.GetBlockOffset(objectClass),
                     uint64_t{CScenario::RecordSize(objectClass)} *
                         static_cast<uint64_t>(scenario.GetObjectCount(objectClass))});
                allowed.push_back(
                    {scenario.GetHeaderOffset() + CScenario::BlockReferenceAt(objectClass), 8});
            }
        }
        // Each step is a full command line plus a piece of JSON its printed record must contain.
        const struct {
            std::vector<std::string> args;
            const char* printed;
        } steps[] = {
            {{"add", map, "Vehicles", "vehicles\\sample\\jeep", "1", "2", "3"},
             "{\"class\":\"Vehicles\",\"index\":1,\"x\":1,\"y\":2,\"z\":3,\"yaw\":0,\"pitch\":0,"
             "\"roll\":0,\"model\":\"vehicles\\\\sample\\\\jeep\",\"type\":0,\"mp_team\":0,"
             "\"mp_spawn_flags\":0}\n"},
            {{"add", map, "Player Spawns", "1", "4", "5", "6", "1.5"},
             "{\"class\":\"Player Spawns\",\"index\":1,\"x\":4,\"y\":5,\"z\":6,\"yaw\":1.5,"
             "\"pitch\":0,\"roll\":0,\"model\":\"\",\"type\":-1,\"team\":1,\"game_types\":[0,0,0,"
             "0],\"game_type_names\":[\"none\",\"none\",\"none\",\"none\"]}\n"},
            {{"add", map, "MP Flags", "2", "7", "8", "9"},
             "{\"class\":\"MP Flags\",\"index\":2,\"x\":7,\"y\":8,\"z\":9,\"yaw\":0,\"pitch\":0,"
             "\"roll\":0,\"model\":\"\",\"type\":-1,\"flag_type\":2,\"usage\":2,"
             "\"flag_type_name\":\"oddball spawn\"}\n"},
            {{"duplicate", map, "Scenery", "1", "0", "2", "0"},
             "{\"class\":\"Scenery\",\"index\":2,\"x\":-14,\"y\":10,\"z\":0.5,\"yaw\":1,"
             "\"pitch\":0,\"roll\":0,\"model\":\"scenery\\\\sample\\\\tree\",\"type\":0}\n"},
            {{"delete", map, "Weapons", "0"},
             "{\"class\":\"Weapons\",\"index\":0,\"x\":3,\"y\":-6,\"z\":1,\"yaw\":0,\"pitch\":0,"
             "\"roll\":0,\"model\":\"weapons\\\\sample\\\\rifle\",\"type\":0,\"rounds_loaded\":0,"
             "\"rounds_reserved\":0}\n"},
            {{"set", map, "Player Spawns", "0", "team", "1"}, "\"team\":1,"},
            {{"set", map, "Player Spawns", "0", "game_types", "1,2,12,0"},
             "\"game_types\":[1,2,12,0]"},
        };
        // Steps run in order on the same file, each as a separate process. They add a Vehicle by
        // tag path and a Player Spawn whose first value is its team. They add an MP Flag whose
        // first value is its flag type, and duplicate Scenery 1 shifted by y +2. They delete
        // Weapon 0, printing the removed record, then set two fields of Player Spawn 0.
        for (const auto& step : steps) {
            SCOPED_TRACE(step.args[0] + " " + step.args[2]);
            const CliResult result = RunCli(step.args, dir);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "message: Changes saved.\n");
            EXPECT_NE(result.out.find(step.printed), std::string::npos) << result.out;
        }
        // The saves backed the map up.
        EXPECT_TRUE(std::filesystem::exists(map + ".bak"));

        const std::vector<uint8_t> after = test::ReadFileBytes(map);
        // Anything past the original end is allowed too, since the steps may append there.
        allowed.push_back({original.size(), after.size() - original.size()});
        // Only offsets below the original length are compared. Every byte outside the allowed
        // ranges must be unchanged, and the first byte that differs stops the test, naming its
        // offset.
        for (size_t at = 0; at < original.size(); ++at) {
            bool inside = false;
            for (const auto& [start, length] : allowed)
                inside |= at >= start && at < start + length;
            if (!inside) {
                ASSERT_EQ(after[at], original[at]) << "byte " << at;
            }
        }
        // Read back in process, each count follows from the sample plus the steps. Vehicles 1 + 1
        // = 2, Scenery 2 + 1 = 3, MP Flags 2 + 1 = 3, Weapons 1 − 1 = 0.
        test::CTestContext context;
        ASSERT_TRUE(context.session.Open(map));
        const CScenario& scenario = context.session.Map().Scenario();
        const std::pair<ObjectClass, int> counts[] = {
            {ObjectClass::Vehicles, 2}, {ObjectClass::PlayerSpawns, 2},
            {ObjectClass::MpFlags, 3},  {ObjectClass::Scenery, 3},
            {ObjectClass::Weapons, 0},  {ObjectClass::MpEquipment, 1},
            {ObjectClass::Equipment, 1}};
        for (const auto& [objectClass, count] : counts)
            EXPECT_EQ(scenario.GetObjectCount(objectClass), count) << LabelOf(objectClass);
        // Player Spawn 0's team was set to 1 by the set step.
        EXPECT_EQ(scenario.GetProperty(ObjectClass::PlayerSpawns, 0, PlacementProperty::Team)[0],
                  1);
    }
}

// What cannot be done fails with the reason and leaves the file as it was: an unknown class or
// field is a usage error; a type the map does not have, an index out of range, a value the record
// cannot hold and a block with no room to grow are failures. --no-backup saves without a backup.
TEST_F(Cli, EditsThatCannotBeDoneLeaveTheFileUntouched) {
    // The longer bytes are written back, so each refusal below is checked against them. An add
    // that must grow the tag data is refused because of the padding.
    std::vector<uint8_t> original = test::ReadFileBytes(map);
    original.insert(original.end(), 16, 0xAB); // the tag data no longer ends the file
    test::WriteFileBytes(map, original);
    // Each case is a command, its exit status (2 for usage errors, 1 for failures) and a piece of
    // its error text. A tag may be given as a hex id, a path or an entry number: 0x12345678 and
    // the scenery path name no vehicle tag, and 3 is past the entries.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* why;
    } refused[] = {
        {{"add", map, "Trucks", "0", "0", "0", "0"}, 2, "object class: Trucks"},
        {{"add", map, "Vehicles", "0x12345678", "0", "0", "0"}, 1, "no vehi tag 0x12345678"},
        {{"add", map, "Vehicles", "scenery\\sample\\tree", "0", "0", "0"}, 1, "no vehi tag"},
        {{"add", map, "Vehicles", "3", "0", "0", "0"}, 1, "has no entry 3"},
        {{"add", map, "Vehicles", "0", "0", "0", "0"}, 1, "does not end the file"},
        {{"add", map, "Vehicles", "0", "0", "0", "0", "1", "2"}, 2, "YAW"},
        {{"duplicate", map, "Scenery", "2"}, 1, "no object 2 of class Scenery"},
        {{"delete", map, "Weapons", "1"}, 1, "no object 1 of class Weapons"},
        {{"set", map, "Weapons", "0", "colour", "1"}, 2, "unknown field colour"},
        {{"set", map, "Weapons", "0", "team", "1"}, 1, "Weapon placements have no team"},
        // Each field's range, and text that is no value: one line with the reason, exit 1.
        {{"set", map, "MP Flags", "0", "flag_type", "9"},
         1,
         "vexlan-cli: There is no flag type 9: flag types are 0 to 8.\n"},
        {{"set", map, "Player Spawns", "0", "game_types", "1,2"},
         1,
         "vexlan-cli: Game types takes four game types from 0 to 14 joined by commas (such as 2, "
         "12, 0, 0), not \"1,2\".\n"},
        {{"set", map, "Player Spawns", "0", "game_types", "ctf"}, 1, "not \"ctf\"."},
        {{"set", map, "Player Spawns", "0", "game_types", "15,0,0,0"}, 1, "no game type 15"},
        {{"set", map, "Player Spawns", "0", "game_types", "99,0,0,0"}, 1, "no game type 99"},
        {{"set", map, "Player Spawns", "0", "team", "abc"}, 1, "Team takes a whole number"},
        {{"set", map, "MP Equipment", "0", "spawn_time", "1x5"}, 1, "not \"1x5\"."},
        {{"set", map, "MP Equipment", "0", "spawn_time", "-1"}, 1, "from 0 to 32767"},
        {{"set", map, "Weapons", "0", "rounds_loaded", "-4"},
         1,
         "vexlan-cli: Rounds loaded must be from 0 to 32767.\n"},
        {{"set", map, "Weapons", "0", "rounds_reserved", "nan"}, 1, "takes a whole number"},
        {{"move", map, "Vehicles", "0", "1e30", "0", "0", "0", "0", "0"},
         1,
         "vexlan-cli: Vehicle 0 cannot be moved there: X must be from -5000 to 5000 (world "
         "units).\n"},
        {{"move", map, "Vehicles", "0", "0", "1e39", "0", "0", "0", "0"}, 1, "Y must be from"},
        {{"move", map, "Vehicles", "0", "nan", "0", "0", "0", "0", "0"}, 1, "X must be a number"},
        {{"move", map, "Vehicles", "0", "0", "0", "0", "inf", "0", "0"}, 1, "Yaw must be a"},
        {{"add", map, "Scenery", "0", "0", "0", "-6000"}, 1, "Z must be from -5000 to 5000"},
        {{"duplicate", map, "Scenery", "0", "1e30", "0", "0"}, 1, "X must be from -5000"},
    };
    // Each refusal must give its status and reason in exactly one line. The map's bytes must stay
    // the same, and no backup may be made.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        const CliResult result = RunCli(c.args, dir);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(test::ReadFileBytes(map), original);
        EXPECT_FALSE(std::filesystem::exists(map + ".bak"));
    }
    // A delete needs no growth, so it succeeds despite the padding. No .bak appears, and the file
    // keeps its length.
    const CliResult deleted = RunCli({"delete", map, "Weapons", "0", "--no-backup"}, dir);
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_FALSE(std::filesystem::exists(map + ".bak"));
    EXPECT_EQ(test::ReadFileBytes(map).size(), original.size());
    // set --help prints, on stdout, each field with the classes it applies to, its named values
    // where it has them, and its range.
    const CliResult help = RunCli({"set", "--help"}, dir);
    EXPECT_NE(help.out.find("rounds_loaded (Weapons)"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("game_types (Player Spawns, MP Equipment; four numbers"),
              std::string::npos);
    // The names of the one list the window shows, and each field's range.
    EXPECT_NE(help.out.find("flag_type (MP Flags): 0 CTF flag, 1 CTF vehicle, 2 oddball spawn, "
                            "3 race track, 4 race vehicle, 5 vegas bank, 6 teleport from, 7 "
                            "teleport to, 8 hill marker"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("14 all except race and capture the flag"), std::string::npos);
    EXPECT_NE(help.out.find("rounds_loaded (Weapons): 0 to 32767"), std::string::npos);
}

// taginfo, selection and meshinfo print exactly the text the in-process calls return.
TEST_F(Cli, TextsComeOutAsTheyStand) {
    test::CTestContext context;
    ASSERT_TRUE(context.session.Open(map));
    // The id of the sixth tag entry, looked up in process.
    const TagId vehicle = context.session.Map().File().Entries()[5].id;
    // taginfo takes the id with a 0x prefix or as bare hex; both give the same text.
    EXPECT_EQ(RunCli({"taginfo", map, Format("0x%08X", vehicle)}, dir).out,
              context.session.Map().Tags().TagInfoText(vehicle));
    EXPECT_EQ(RunCli({"taginfo", map, Format("%x", vehicle)}, dir).out,
              context.session.Map().Tags().TagInfoText(vehicle));
    // The class may be given by number: 2 selects the same object as Vehicles 0.
    EXPECT_EQ(RunCli({"selection", map, "2", "0"}, dir).out,
              *context.session.Map().Scenario().GetSelectionInfoText(ObjectClass::Vehicles, 0));
    // An invalid mesh index prints this error text on stdout exactly, with no newline added.
    EXPECT_EQ(RunCli({"meshinfo", map, "-1"}, dir).out, "Vexlan Error:  Invalid Mesh");
    // --bsp chooses the BSP; mesh 0 of BSP 1 must match GetMeshInfo(1, 0).
    EXPECT_EQ(RunCli({"meshinfo", map, "0", "--bsp", "1"}, dir).out,
              context.session.Map().Bsps().GetMeshInfo(1, 0));
    // models and bsps print JSON; one model record and one BSP name are looked for.
    EXPECT_NE(RunCli({"models", map}, dir)
                  .out.find("\"layout\":\"pc\",\"slot\":0,\"name\":\"vehicles\\\\sample\\\\jeep\""),
              std::string::npos);
    EXPECT_NE(RunCli({"bsps", map}, dir).out.find("\"name\":\"levels\\\\sample\\\\sample_inside\""),
              std::string::npos);
}

// Exit 2 is a usage error: no or unknown command, a missing or unknown option, an argument of the
// wrong form, options that exclude each other, or a scale of 0 or inf. Exit 1 is a failure of the
// work itself, and 0 is help or version.
TEST_F(Cli, UsageErrorsAndFailuresHaveTheirOwnStatus) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"info"}, 2},
        {{"info", "x.map", "--nonsense", "1"}, 2},
        {{"meshinfo", "x.map", "seven"}, 2},
        {{"selection", "x.map", "Tanks", "0"}, 2},
        {{"info", "missing.map"}, 1},
        {{"selection", "MAP", "Vehicles", "5"}, 1},
        {{"taginfo", "MAP", "12345678"}, 1},
        {{"meshinfo", "MAP", "0", "--bsp", "9"}, 1},
        {{"export-gltf", "MAP", "out.glb", "--bsp", "1", "--all-bsps"}, 2},
        {{"export-gltf", "MAP", "out.glb", "--scale", "0"}, 2},
        {{"export-gltf", "MAP", "out.glb", "--scale", "inf"}, 2},
        {{"export-gltf", "MAP", "out.glb", "--bsp", "9"}, 1},
        {{"export-gltf", "MAP", "/no/such/folder/out.glb"}, 1},
        {{"--help"}, 0},
        {{"move", "--help"}, 0},
        {{"--version"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // "MAP" stands for the fixture's map. x.map does not exist, yet those cases expect 2, so
        // usage is checked before any open.
        for (std::string& arg : args)
            arg = arg == "MAP" ? map : arg;
        const CliResult result = RunCli(args, dir);
        EXPECT_EQ(result.status, c.status) << (args.empty() ? "" : args[0]) << " " << result.err;
        // One line says what failed; before it, the message that says why, if there is one.
        if (c.status == 1) {
            const size_t failure = result.err.find("vexlan-cli: ");
            // The failure line must be the last line, ending at the last character. It is either
            // the whole output or preceded by text that starts with "message: ".
            EXPECT_EQ(result.err.find('\n', failure), result.err.size() - 1) << result.err;
            EXPECT_TRUE(failure == 0 || result.err.rfind("message: ", 0) == 0) << result.err;
        }
    }
}

// export-gltf writes nothing on stdout. It reports on stderr a line naming the file and counts,
// then the completion message.
TEST_F(Cli, ExportGltfWritesTheLevelAndSaysSo) {
    const std::string glb = dir.File("level.glb");
    // Options may come before and after the positional arguments. --no-objects gives 0 objects,
    // and --all-bsps exports every BSP.
    CliResult result = RunCli({"export-gltf", "--no-objects", map, glb, "--all-bsps"}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.find("Exported " + glb + " ("), 0u) << result.err;
    EXPECT_NE(result.err.find(" 0 objects).\nmessage: Export complete.\n"), std::string::npos)
        << result.err;
    // A binary glTF (GLB) file begins with the four bytes "glTF".
    const std::vector<uint8_t> bytes = test::ReadFileBytes(glb);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "glTF");

    const std::string gltf = dir.File("level.gltf");
    // --gltf writes the JSON form, which starts with '{', and puts its buffer in level.bin beside
    // it, named after the output.
    result = RunCli({"export-gltf", map, gltf, "--gltf", "--scale", "1"}, dir);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadFileBytes(gltf).front(), '{');
    EXPECT_FALSE(test::ReadFileBytes(dir.File("level.bin")).empty());
}

// Only drawing needs GL: where no context can be made, the commands that read the map still
// answer as they do with one, and a drawing command fails with its one line.
TEST_F(Cli, CommandsThatOnlyReadNeedNoGlContext) {
    // An environment setting that points EGL's vendor list at a file that does not exist, so the
    // process cannot make a GL context.
    const std::string noGl = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", map},
                                                 {"log", map},
                                                 {"textures", map},
                                                 {"selection", map, "2", "0"}}) {
        // Each reading command is run with GL and without. Without it, it must still exit 0 and
        // print the same output.
        const CliResult withGl = RunCli(args, dir);
        const CliResult without = test::RunCli(args, dir.File("stderr.txt"), "", noGl);
        EXPECT_EQ(without.status, 0) << args[0] << " " << without.err;
        EXPECT_EQ(without.out, withGl.out) << args[0];
    }
    // render draws, so without a context it exits 1 with a line naming the cause.
    const CliResult render =
        test::RunCli({"render", map, dir.File("x.png")}, dir.File("stderr.txt"), "", noGl);
    EXPECT_EQ(render.status, 1);
    EXPECT_NE(render.err.find("cannot create an OpenGL context"), std::string::npos);
}

// Each supported version is written and opened; info's JSON must start with that version and its
// kind name.
TEST_F(Cli, InfoNamesTheKindOfMapAndOtherVersionsAreRefused) {
    const struct {
        int32_t version;
        const char* kind;
    } kinds[] = {{7, "pc"}, {5, "xbox"}, {609, "custom edition"}, {13, "re-release"}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.version);
        mapwriter::CMapWriter writer(c.version);
        mapwriter::BuildSampleLevel(writer);
        writer.Write(dir.File("kind.map"));
        const CliResult info = RunCli({"info", dir.File("kind.map")}, dir);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.find(Format("{\"version\":%d,\"kind\":\"%s\",", c.version, c.kind)), 0u)
            << info.out;
    }
    mapwriter::CMapWriter other(12);
    mapwriter::BuildSampleLevel(other);
    other.Write(dir.File("other.map"));
    const CliResult refused = RunCli({"info", dir.File("other.map")}, dir);
    EXPECT_EQ(refused.status, 1);
    // A refused open prints nothing on stdout. stderr holds the message naming the supported
    // versions, then the failure line.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "message: This map's version (12) is not supported. Vexlan opens Xbox (5), PC (7), "
              "Custom Edition (609) and re-release (13) maps.\nvexlan-cli: cannot open map " +
                  dir.File("other.map") + "\n");
}

// The re-release's flags (+0x68) are shown raw; its tag space is 64 MiB. Xbox maps carry no
// checksum and never grow.
TEST_F(Cli, InfoShowsTheChecksumTheTagSpaceAndTheReReleasesFlags) {
    // Build returns the map's bytes instead of writing them, so a header word can be changed
    // first.
    mapwriter::CMapWriter reRelease(13);
    mapwriter::BuildSampleLevel(reRelease);
    std::vector<uint8_t> bytes = reRelease.Build();
    // Sets the re-release's flags word to 6; info prints it as the last field, after the 64 MiB
    // tag-space limit.
    StoreAt<uint32_t>(bytes.data(), 0x68, 6);
    test::WriteFileBytes(dir.File("v13.map"), bytes);
    const CliResult info = RunCli({"info", dir.File("v13.map")}, dir);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"limit\":67108864},\"flags\":6}\n"), std::string::npos) << info.out;
    // The header is not hashed: the flags leave the map clean.
    EXPECT_NE(info.out.find("\"dirty\":false"), std::string::npos) << info.out;
    // Version 5 is the Xbox kind. Its stored checksum reads 0, computed and tag space are null,
    // and it is never dirty.
    mapwriter::CMapWriter xbox(5);
    mapwriter::BuildSampleLevel(xbox);
    xbox.Write(dir.File("xbox.map"));
    const CliResult xboxInfo = RunCli({"info", dir.File("xbox.map")}, dir);
    EXPECT_NE(xboxInfo.out.find(",\"checksum\":{\"stored\":0,\"computed\":null,\"dirty\":false},"
                                "\"tag_space\":null}\n"),
              std::string::npos)
        << xboxInfo.out;
}

// checksum shows the stored and computed values; --fix stores the computed one, --forge HEX makes
// the computed one HEX; both back the map up as changing commands do. Xbox maps are refused.
TEST_F(Cli, ChecksumShowsFixesAndForges) {
    // `clean` keeps the true stored checksum. The file then stores 0x12345678 (305419896) instead,
    // so stored and computed differ and the map is dirty.
    std::vector<uint8_t> bytes = test::ReadFileBytes(map);
    const uint32_t clean = LoadAt<uint32_t>(bytes.data(), 0x64);
    StoreAt<uint32_t>(bytes.data(), 0x64, 0x12345678);
    test::WriteFileBytes(map, bytes);
    const std::string dirty =
        Format("{\"stored\":305419896,\"computed\":%u,\"dirty\":true}\n", clean);
    // A plain checksum only reads: the file still holds the dirty bytes afterwards.
    EXPECT_EQ(RunCli({"checksum", map}, dir).out, dirty);
    EXPECT_EQ(test::ReadFileBytes(map), bytes);

    // --fix stores the computed value, so stored equals computed. The backup holds the dirty map
    // as it was before.
    const CliResult fixed = RunCli({"checksum", map, "--fix"}, dir);
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.out, Format("{\"stored\":%u,\"computed\":%u,\"dirty\":false}\n", clean, clean));
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), bytes);

    // --forge 0xCAFEF00D makes the computed value 0xCAFEF00D (3405705229) and stores it. The .bak
    // is still the dirty bytes, since an existing backup stays.
    const CliResult forged = RunCli({"checksum", map, "--forge", "0xCAFEF00D"}, dir);
    EXPECT_EQ(forged.status, 0) << forged.err;
    EXPECT_EQ(forged.out, "{\"stored\":3405705229,\"computed\":3405705229,\"dirty\":false}\n");
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), bytes); // the first backup stays
    // Only the checksum and the steered word changed; the map still opens as before.
    std::vector<uint8_t> after = test::ReadFileBytes(map);
    // The forge steers one 4-byte word, at the offset read from header word 0x10 plus 8. Putting
    // back the dirty checksum and that word must give exactly the dirty bytes, so neither save
    // changed anything else.
    const size_t steer = LoadAt<uint32_t>(after.data(), 0x10) + 8;
    for (size_t at : {size_t{0x64}, steer})
        for (size_t i = 0; i < 4; ++i)
            after[at + i] = bytes[at + i];
    EXPECT_EQ(after, bytes);
    // The steered map still opens and reads.
    EXPECT_EQ(RunCli({"objects", map}, dir).status, 0);

    mapwriter::CMapWriter xbox(5);
    mapwriter::BuildSampleLevel(xbox);
    xbox.Write(dir.File("xbox.map"));
    const std::vector<uint8_t> xboxBytes = test::ReadFileBytes(dir.File("xbox.map"));
    // Both changing forms are refused on an Xbox map with the reason. The file stays as it was and
    // no backup is made, while a plain checksum still reads it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"checksum", dir.File("xbox.map"), "--fix"},
          {"checksum", dir.File("xbox.map"), "--forge", "1"}}) {
        const CliResult refused = RunCli(args, dir);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "vexlan-cli: cannot change the checksum of " + dir.File("xbox.map") +
                                   ": Xbox maps carry no checksum\n");
    }
    EXPECT_EQ(test::ReadFileBytes(dir.File("xbox.map")), xboxBytes);
    EXPECT_FALSE(std::filesystem::exists(dir.File("xbox.map.bak")));
    EXPECT_EQ(RunCli({"checksum", dir.File("xbox.map")}, dir).out,
              "{\"stored\":0,\"computed\":null,\"dirty\":false}\n");
    // --fix and --forge together are a usage error.
    EXPECT_EQ(RunCli({"checksum", map, "--fix", "--forge", "1"}, dir).status, 2);
}

// compress --chunked writes the re-release's form, which decompress expands into the same map.
TEST_F(Cli, ChunkedCompressionGoesBothWays) {
    // The chunked output no longer starts with the plain map's first byte, since its header is
    // packed too.
    const CliResult packed = RunCli({"compress", map, dir.File("chunked.map"), "--chunked"}, dir);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_NE(test::ReadFileBytes(dir.File("chunked.map"))[0], 'd');
    const CliResult expanded =
        RunCli({"decompress", dir.File("chunked.map"), dir.File("expanded.map")}, dir);
    ASSERT_EQ(expanded.status, 0) << expanded.err;
    // decompress must give back the original bytes exactly.
    EXPECT_EQ(test::ReadFileBytes(dir.File("expanded.map")), test::ReadFileBytes(map));
}

TEST_F(Cli, NotAMapFailsWithItsMessage) {
    // Three bytes are too short to hold a header. The error still has a message and the failure
    // line.
    test::WriteFileBytes(dir.File("junk.map"), {1, 2, 3});
    const CliResult result = RunCli({"info", dir.File("junk.map")}, dir);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("message: "), std::string::npos);
    EXPECT_NE(result.err.find("vexlan-cli: cannot open map"), std::string::npos);
    // A text file long enough to hold a header says what it is, not what version it has.
    const std::string text(4096, 'x');
    test::WriteFileBytes(dir.File("notes.map"), {text.begin(), text.end()});
    const CliResult notes = RunCli({"info", dir.File("notes.map")}, dir);
    EXPECT_EQ(notes.status, 1);
    // All of stderr is exact: the not-a-map message, then the failure line.
    EXPECT_EQ(notes.err, "message: " + dir.File("notes.map") +
                             " is not a map file.\nvexlan-cli: cannot open map " +
                             dir.File("notes.map") + "\n");
}

// ---- Every kind of map ----

// BSP 1 of `map` exported as OBJ, its first vertex moved to (1, 2, 3) as another program would:
// edited.obj in `dir`.
void WriteEditedObjExport(const std::string& map, const CTempDir& dir) {
    // In a void helper an ASSERT failure returns only from the helper, while the calling test goes
    // on and fails at its next check.
    ASSERT_EQ(RunCli({"export-obj", map, dir.File("inside.obj"), "--bsp", "1"}, dir).status, 0);
    std::vector<uint8_t> text = test::ReadFileBytes(dir.File("inside.obj"));
    std::string obj(text.begin(), text.end());
    // "\nv " finds the first vertex line after a newline, and +1 skips that newline. The export
    // ends lines with "\r\n", so `end` marks the end of that line.
    const size_t first = obj.find("\nv ") + 1;
    const size_t end = obj.find("\r\n", first);
    // Only the line's text is replaced; its "\r\n" stays.
    obj.replace(first, end - first, "v 1.000000 2.000000 3.000000");
    test::WriteFileBytes(dir.File("edited.obj"), std::vector<uint8_t>(obj.begin(), obj.end()));
}

// A compressed map of either form is opened as what it is by every command: reading ones read
// its expansion, changing ones write it back in its own form, with the true checksum.
TEST_F(Cli, EveryCommandOpensACompressedMapAsWhatItIs) {
    // The plain map's objects output, which each compressed form must reproduce.
    const CliResult plainObjects = RunCli({"objects", map}, dir);
    ASSERT_EQ(plainObjects.status, 0) << plainObjects.err;
    const struct {
        const char* name;
        std::vector<std::string> option;
        bool headerFirst; // the Xbox form keeps the header readable; the chunked one packs it
    } forms[] = {{"xbox.map", {}, true}, {"chunked.map", {"--chunked"}, false}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string packed = dir.File(form.name);
        // With no option compress writes the Xbox form; with --chunked it writes the chunked one.
        std::vector<std::string> compress = {"compress", map, packed};
        compress.insert(compress.end(), form.option.begin(), form.option.end());
        ASSERT_EQ(RunCli(compress, dir).status, 0);
        const CliResult objects = RunCli({"objects", packed}, dir);
        EXPECT_EQ(objects.status, 0) << objects.err;
        EXPECT_EQ(objects.out, plainObjects.out);
        // info describes the expanded map, version 7 PC, whatever the file's form.
        const CliResult info = RunCli({"info", packed}, dir);
        EXPECT_EQ(info.out.find("{\"version\":7,\"kind\":\"pc\","), 0u) << info.out;

        // A changing command on a compressed file saves it back compressed.
        const CliResult moved =
            RunCli({"move", packed, "Scenery", "0", "1", "0", "0", "0", "0", "0"}, dir);
        EXPECT_EQ(moved.status, 0) << moved.err;
        const std::vector<uint8_t> saved = test::ReadFileBytes(packed);
        // After the save only the Xbox form starts with "daeh", so each file kept its own form.
        EXPECT_EQ(saved.size() > 4 && std::memcmp(saved.data(), "daeh", 4) == 0, form.headerFirst);
        // The move changed what objects shows, and the saved checksum is the true one.
        EXPECT_NE(RunCli({"objects", packed}, dir).out, plainObjects.out);
        EXPECT_NE(RunCli({"checksum", packed}, dir).out.find("\"dirty\":false"), std::string::npos);
    }
}

// Every save writes the true checksum of what it saved; --keep-checksum keeps the value the map
// had, made true.
TEST_F(Cli, SavesWriteTheTrueChecksumOrKeepTheOneTheMapHad) {
    // A dirty map: stored checksum 0x12345678, not the computed one.
    std::vector<uint8_t> bytes = test::ReadFileBytes(map);
    StoreAt<uint32_t>(bytes.data(), 0x64, 0x12345678); // a dirty map
    const struct {
        std::vector<std::string> options;
        bool kept;
    } cases[] = {{{}, false}, {{"--keep-checksum"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        // Each case starts from the same dirty bytes; --no-backup keeps each run independent of
        // the other's .bak.
        test::WriteFileBytes(map, bytes);
        std::vector<std::string> move = {"move", map, "Scenery", "0", "1",          "0",
                                         "0",    "0", "0",       "0", "--no-backup"};
        move.insert(move.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunCli(move, dir).status, 0);
        // Without the option the stored value is replaced by the true one. With --keep-checksum it
        // stays 0x12345678. In both cases the stored value must then equal the computed one.
        const uint32_t stored = LoadAt<uint32_t>(test::ReadFileBytes(map).data(), 0x64);
        EXPECT_EQ(stored == 0x12345678, c.kept);
        EXPECT_EQ(RunCli({"checksum", map}, dir).out,
                  Format("{\"stored\":%u,\"computed\":%u,\"dirty\":false}\n", stored, stored));
    }
}

// A map the user may read but not write (here: a file of another user, read by nobody) is read
// by every reading command; changing commands refuse it, saying why, and write nothing.
TEST_F(Cli, AReadOnlyMapIsReadAndNeverWritten) {
    // The folder is readable and searchable by all but writable only by its owner, so another user
    // can create no backup in it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    // Mode 0444: no one may write the map.
    ASSERT_EQ(::chmod(map.c_str(), 0444), 0);
    const std::vector<uint8_t> original = test::ReadFileBytes(map);
    // As root every file may be written: the commands run as nobody then.
    const std::string asReader =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    // Every run gets the temp folder's path and that user prefix.
    const auto run = [&](const std::vector<std::string>& args) {
        return test::RunCli(args, dir.File("stderr.txt"), dir.Path().string(), asReader);
    };
    // Reading commands succeed on the read-only file, including checksum without options.
    for (const char* reading : {"info", "objects", "tags", "checksum"}) {
        const CliResult result = run({reading, map});
        EXPECT_EQ(result.status, 0) << reading << ": " << result.err;
    }
    const std::string refusal =
        "message: Could not save changes: " + map + " is read-only. Nothing was written.\n";
    // Each changing command fails with the read-only message as the first thing on stderr,
    // including checksum --fix.
    for (const std::vector<std::string>& changing :
         {std::vector<std::string>{"move", map, "Scenery", "0", "1", "0", "0", "0", "0", "0"},
          {"delete", map, "Scenery", "0"},
          {"checksum", map, "--fix"}}) {
        const CliResult result = run(changing);
        EXPECT_EQ(result.status, 1) << changing[0];
        EXPECT_EQ(result.err.find(refusal), 0u) << result.err;
    }
    // Neither the map nor a backup was written.
    EXPECT_EQ(test::ReadFileBytes(map), original);
    EXPECT_FALSE(std::filesystem::exists(map + ".bak"));
}

// What keeps a map from opening is said as what it is: missing, a folder, cut short, no map.
TEST_F(Cli, OpenFailuresSayWhatIsWrong) {
    // A copy cut to half its length. Its header still gives the full length, which the message
    // quotes beside the actual size.
    std::vector<uint8_t> bytes = test::ReadFileBytes(map);
    bytes.resize(bytes.size() / 2);
    test::WriteFileBytes(dir.File("short.map"), bytes);
    std::filesystem::create_directories(dir.File("folder.map"));
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.File("none.map"), dir.File("none.map") + " does not exist."},
        {dir.File("folder.map"), dir.File("folder.map") + " is a folder, not a map file."},
        {dir.File("short.map"),
         Format("%s is cut short: its header says the map has %zu bytes, "
                "but the file has only %zu.",
                dir.File("short.map").c_str(), test::ReadFileBytes(map).size(), bytes.size())},
    };
    // Each must exit 1 with exactly its message, then the failure line.
    for (const auto& c : cases) {
        const CliResult result = RunCli({"info", c.path}, dir);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "message: " + c.message + "\nvexlan-cli: cannot open map " + c.path + "\n");
    }
}

// A re-release map keeps the vertices of its BSP materials in a block of their own: an edit of
// them is saved there, read back, and leaves the map clean.
TEST_F(Cli, AReReleaseMapsBspVertexEditIsSavedAndReadBack) {
    // A re-release (13) sample map; the helper writes edited.obj from its BSP 1.
    const std::string v13 = dir.File("v13.map");
    mapwriter::CMapWriter writer(13);
    mapwriter::BuildSampleLevel(writer);
    writer.Write(v13);
    WriteEditedObjExport(v13, dir);

    // import-obj --bsp 1 saves the edited vertex into the map.
    const CliResult applied =
        RunCli({"import-obj", v13, dir.File("edited.obj"), "--bsp", "1"}, dir);
    ASSERT_EQ(applied.status, 0) << applied.err;
    test::CTestContext context;
    ASSERT_TRUE(context.session.Open(v13));
    // The first vertex of BSP 1's first submesh, read back where the edited OBJ put it.
    const Vector3 p = context.session.Map().Bsps().GetBsp(1)->GetSubmesh(0).Position(0);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
    // The save left a true checksum.
    EXPECT_NE(RunCli({"checksum", v13}, dir).out.find("\"dirty\":false"), std::string::npos);
}

// ---- Imports ----

// The sample level exported, then changed as another program would: Vehicle 0 moved by +2 along
// x, the node of Scenery 1 taken out.
std::string EditedExport(const std::string& map, const CTempDir& dir) {
    // A default export to GLB; its node names are used to find the placements below.
    const CliResult exported = RunCli({"export-gltf", map, dir.File("level.glb")}, dir);
    EXPECT_EQ(exported.status, 0) << exported.err;
    tinygltf::Model model = test::ReadGltf(dir.File("level.glb"));
    for (tinygltf::Node& node : model.nodes) {
        // The trailing space keeps the prefix from matching node names such as "Vehicles 10".
        if (node.name.rfind("Vehicles 0 ", 0) == 0) {
            // A node may carry no translation; resizing adds zeros so index 0 exists.
            node.translation.resize(3, 0.0);
            // 2 world units at 3.0480000972747803 glTF units each: the import test reads the map's
            // x back as x + 2.
            node.translation[0] += 2 * 3.0480000972747803;
        }
    }
    // The index of the first node named "Scenery 1…", or -1 if none.
    const int scenery = [&] {
        for (size_t n = 0; n < model.nodes.size(); ++n)
            if (model.nodes[n].name.rfind("Scenery 1", 0) == 0)
                return static_cast<int>(n);
        return -1;
    }();
    EXPECT_GE(scenery, 0);
    // The node stays in the list, but no parent lists it, so the import finds that placement
    // missing from the file.
    for (tinygltf::Node& node : model.nodes)
        node.children.erase(std::remove(node.children.begin(), node.children.end(), scenery),
                            node.children.end());
    // Written as binary glTF with images and buffers embedded and no pretty printing.
    tinygltf::TinyGLTF writer;
    EXPECT_TRUE(
        writer.WriteGltfSceneToFile(&model, dir.File("edited.glb"), true, true, false, true));
    return dir.File("edited.glb");
}

// A dry run reports without writing, a real run saves, and a third run finds nothing to change.
TEST_F(Cli, ImportGltfPrintsWhatChangesAndSavesOnlyWithoutDryRun) {
    const std::string edited = EditedExport(map, dir);
    const std::vector<uint8_t> original = test::ReadFileBytes(map);
    // Vehicle 0's x before the import, read in process.
    const float x = [&] {
        test::CTestContext context;
        EXPECT_TRUE(context.session.Open(map));
        return context.session.Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0).x;
    }();

    // A dry run prints the changes: Vehicle 0 moved and Scenery 1 missing. The missing placement
    // is kept, not deleted.
    const CliResult dry = RunCli({"import-gltf", map, edited, "--dry-run"}, dir);
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(
        dry.out.find("{\"file\":\"" + edited +
                     "\",\"dry_run\":true,\"summary\":\"1 placement moved, 1 missing from the "
                     "file (kept)\",\"moved\":[{\"class\":\"Vehicles\",\"index\":0,"),
        0u)
        << dry.out;
    // The new x, printed as x + 2 with nine significant digits.
    EXPECT_NE(dry.out.find(Format("\"x\":%.9g", x + 2)), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("\"missing\":[{\"class\":\"Scenery\",\"index\":1,\"deleted\":false}]"),
              std::string::npos)
        << dry.out;
    // The dry run wrote nothing and made no backup.
    EXPECT_EQ(test::ReadFileBytes(map), original);
    EXPECT_FALSE(std::filesystem::exists(map + ".bak"));

    // Without --dry-run the same report is printed, and the change is saved after a backup.
    const CliResult applied = RunCli({"import-gltf", map, edited}, dir);
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_NE(applied.out.find("\"dry_run\":false"), std::string::npos);
    EXPECT_EQ(applied.err, "message: Changes saved.\n");
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), original);
    const CliResult objects = RunCli({"objects", map}, dir);
    EXPECT_NE(objects.out.find(Format("{\"Vehicles\":[{\"x\":%.9g,", x + 2)), std::string::npos)
        << objects.out;
    // Now the map is as the file has it: nothing more to change, nothing saved.
    const std::vector<uint8_t> saved = test::ReadFileBytes(map);
    // A second import of the same file finds only the kept missing placement: no change, no
    // message, no write.
    const CliResult again = RunCli({"import-gltf", map, edited}, dir);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("\"summary\":\"1 placement missing from the file (kept)\""),
              std::string::npos)
        << again.out;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(test::ReadFileBytes(map), saved);
}

TEST_F(Cli, ImportObjAppliesAnEditedExportOfABsp) {
    // edited.obj holds BSP 1 with its first vertex at (1, 2, 3).
    WriteEditedObjExport(map, dir);
    const std::vector<uint8_t> original = test::ReadFileBytes(map);

    // BSP 0's submesh has as many vertices, but none of them where the file has them: noted.
    const CliResult wrong = RunCli({"import-obj", map, dir.File("edited.obj"), "--dry-run"}, dir);
    // Without --bsp the file is matched against BSP 0. The mismatch is only a note, and the dry
    // run exits 0.
    EXPECT_EQ(wrong.status, 0) << wrong.err;
    EXPECT_NE(wrong.out.find("\"notes\":[\"group \\\"Submesh_000\\\" moves every vertex of "
                             "submesh 0: is the file an export of this BSP?\"]"),
              std::string::npos)
        << wrong.out;
    EXPECT_EQ(test::ReadFileBytes(map), original);

    // With --bsp 1 exactly one vertex differs, in submesh 0.
    const CliResult dry =
        RunCli({"import-obj", map, dir.File("edited.obj"), "--bsp", "1", "--dry-run"}, dir);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("\"summary\":\"1 vertex set of BSP 1 changed (1 vertex)\""),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("\"vertex_sets\":[{\"bsp\":1,\"submesh\":0,\"vertices\":1}]"),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(test::ReadFileBytes(map), original);

    // Applied for real, the vertex is saved and reads back as (1, 2, 3).
    const CliResult applied =
        RunCli({"import-obj", map, dir.File("edited.obj"), "--bsp", "1"}, dir);
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_NE(applied.err.find("message: Changes saved.\n"), std::string::npos) << applied.err;
    test::CTestContext context;
    ASSERT_TRUE(context.session.Open(map));
    const Vector3 p = context.session.Map().Bsps().GetBsp(1)->GetSubmesh(0).Position(0);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);

    // The map-less form still lists the groups as JSON.
    const CliResult groups = RunCli({"import-obj", dir.File("edited.obj")}, dir);
    // Given only the OBJ file, import-obj prints its groups, starting with the edited vertex.
    EXPECT_EQ(groups.status, 0);
    EXPECT_EQ(groups.out.find("{\"groups\":[{\"vertices\":[[1,2,3],"), 0u) << groups.out;
}

// On an Xbox map, which cannot grow, a delete leaves room that the next run's duplicate or add
// takes; the map keeps its length, and a second copy is refused with the reason.
TEST_F(Cli, AnXboxMapTakesACopyWhereADeleteLeftRoom) {
    // Version 5: an Xbox map.
    mapwriter::CMapWriter writer(5);
    mapwriter::BuildSampleLevel(writer);
    const std::string xbox = dir.File("xbox.map");
    writer.Write(xbox);
    // The length the map must keep through every change below.
    const size_t length = test::ReadFileBytes(xbox).size();
    // Before anything is deleted, a duplicate finds no room and exits 1.
    const CliResult grow = RunCli({"duplicate", xbox, "Scenery", "0"}, dir);
    EXPECT_EQ(grow.status, 1);
    EXPECT_NE(grow.err.find("no room for another Scenery"), std::string::npos) << grow.err;
    // Deleting Scenery 1 leaves room for one record.
    ASSERT_EQ(RunCli({"delete", xbox, "Scenery", "1"}, dir).status, 0);
    // The copy of Scenery 0 takes index 1, printed with x -9.
    const CliResult copied = RunCli({"duplicate", xbox, "Scenery", "0"}, dir);
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_NE(copied.out.find("{\"class\":\"Scenery\",\"index\":1,\"x\":-9,"), std::string::npos)
        << copied.out;
    // The same for MP Flags: one delete makes room for one add, of flag type 3.
    ASSERT_EQ(RunCli({"delete", xbox, "MP Flags", "0"}, dir).status, 0);
    EXPECT_EQ(RunCli({"add", xbox, "MP Flags", "3", "1", "2", "3"}, dir).status, 0);
    const std::vector<uint8_t> full = test::ReadFileBytes(xbox);
    EXPECT_EQ(full.size(), length);
    // A second add finds no room. It exits 1, and the bytes stay as after the first add.
    EXPECT_EQ(RunCli({"add", xbox, "MP Flags", "3", "1", "2", "3"}, dir).status, 1);
    EXPECT_EQ(test::ReadFileBytes(xbox), full);
    // Scenery is back to 2. The new flag is at index 1, after the one that remained.
    test::CTestContext context;
    ASSERT_TRUE(context.session.Open(xbox));
    EXPECT_EQ(context.session.Map().Scenario().GetObjectCount(ObjectClass::Scenery), 2);
    EXPECT_EQ(context.session.Map().Scenario().GetProperty(ObjectClass::MpFlags, 1,
                                                           PlacementProperty::FlagType)[0],
              3);
}

// Each import that cannot be done exits with its status (2 when the file argument is missing) and
// leaves the map's bytes as they were.
TEST_F(Cli, ImportsThatCannotBeDoneLeaveTheMapAsItWas) {
    const std::vector<uint8_t> original = test::ReadFileBytes(map);
    // A glTF file whose whole text is "{}".
    test::WriteFileBytes(dir.File("plain.gltf"), {'{', '}'});
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"import-gltf", map, dir.File("missing.glb")}, 1},
        {{"import-gltf", map, dir.File("plain.gltf")}, 1},
        {{"import-gltf", map}, 2},
        {{"import-obj", map, dir.File("missing.obj")}, 1},
        {{"import-obj", map, dir.File("plain.gltf"), "--bsp", "9"}, 1},
    };
    // Every failure must print exactly one line on stderr.
    for (const auto& c : cases) {
        const CliResult result = RunCli(c.args, dir);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << result.err;
        if (c.status == 1) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
        EXPECT_EQ(test::ReadFileBytes(map), original);
    }
}

} // namespace
} // namespace vexlan
