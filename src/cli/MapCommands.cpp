// Commands on the map file and its tag table.
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "common/Colours.h"
#include "format/Checksum.h"
#include "session/Backups.h"

namespace vexlan::cli {

namespace {

// {"stored": N, "computed": N, "dirty": BOOL}; computed is null (and the map not dirty) when the
// map carries no checksum or its hashed parts cannot all be read.
void PutChecksum(CJson& json, const CMapFile& map, const Result<uint32_t>& computed) {
    json.BeginObject().Key("stored").UInt(map.StoredChecksum()).Key("computed");
    if (computed)
        json.UInt(computed.Value());
    else
        json.Null();
    // dirty is true only when a checksum was computed and it differs from the stored one. A failed
    // computation reports false.
    json.Key("dirty").Bool(computed && computed.Value() != map.StoredChecksum()).EndObject();
}

void Info(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CMapFile& map = session.Map().File();
    CJson json;
    json.BeginObject();
    json.Key("version").Int(map.Version());
    json.Key("kind").String(LabelOfVersion(map.Version()));
    json.Key("magic").UInt(map.Magic());
    json.Key("tag_index_offset").UInt(map.TagIndexOffset());
    json.Key("tag_count").Int(map.IndexHeader().tagCount);
    json.Key("model_data_offset").UInt(map.IndexHeader().modelDataOffset);
    json.Key("model_index_offset").UInt(map.IndexHeader().modelIndexOffset);
    json.Key("decompressed_length").UInt(map.DecompressedLength());
    json.Key("checksum");
    // The checksum is computed from the loaded file. When that fails, PutChecksum writes null
    // under computed.
    PutChecksum(json, map, ComputeChecksum(map));
    json.Key("tag_space");
    // A map with no tag-space figures still gets the tag_space key, with null as its value.
    if (const std::optional<TagSpaceUse> space = TagSpaceOf(map))
        json.BeginObject()
            .Key("used")
            .UInt(space->used)
            .Key("limit")
            .UInt(space->limit)
            .EndObject();
    else
        json.Null();
    // The flags key appears only for re-release maps, so the set of keys depends on the kind of
    // map.
    if (map.IsReRelease())
        json.Key("flags").UInt(map.Flags());
    json.EndObject();
    std::cout << json.Text() << "\n";
}

// The checksum of MAP, stored and computed; --fix stores the computed one, --forge HEX steers the
// hashed field of the tag data header so that the computed one becomes HEX and stores that.
void Checksum(const CArguments& args) {
    const bool fix = args.Has("--fix");
    const std::optional<std::string> forge = args.Option("--forge");
    // --fix and --forge exclude each other, and giving both is a usage error before any file is
    // opened.
    if (fix && forge)
        throw UsageError("checksum takes --fix or --forge HEX, not both");
    // HEX is parsed before the map is opened, so bad text fails without touching the file. Without
    // --forge the value stays 0 and is not used.
    const uint32_t wanted = forge ? ParseHex(*forge, "checksum") : 0;
    const std::string& path = args.At(0);
    // Opened as every command opens a map (compressed, read-only); a change is a save, which
    // writes the checksum the rule asks for, backed up and written back as every save is.
    CCommandSession session(args, nullptr);
    session.OpenMap(path);
    Result<uint32_t> computed = ComputeChecksum(session.Map().File());
    // A change needs a computed checksum, so a map whose hashed parts cannot be read is refused
    // before anything is saved.
    if ((fix || forge) && !computed)
        throw Failure{"cannot change the checksum of " + path + ": " +
                      computed.HowItEnded().Told().detail};
    if (fix || forge) {
        // For --fix a default ChecksumRule is set, and for --forge the rule carries the wanted
        // value. SaveMap then writes the checksum by that rule.
        session.Session().Document().SetChecksumRule(
            forge ? ChecksumRule{ChecksumRule::Mode::Forge, wanted} : ChecksumRule{});
        session.SaveMap(args);
        // The checksum is computed again after the save, so the JSON shows it for the map as
        // saved, not as opened.
        computed = ComputeChecksum(session.Map().File());
    }
    const CMapFile& map = session.Map().File();
    CJson json;
    PutChecksum(json, map, computed);
    std::cout << json.Text() << "\n";
    // The JSON is printed first. Only then does a map that carries a checksum but could not be
    // hashed end in a failure. A map that carries none exits normally with computed null.
    if (!computed && map.CarriesChecksum())
        throw Failure{"cannot compute the checksum of " + path + ": " +
                      computed.HowItEnded().Told().detail};
}

void Tags(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CMapFile& map = session.Map().File();
    CJson json;
    json.BeginArray();
    // The position i in the entry list is the index printed, and the same i is passed to MetaSize
    // and GetTagName.
    for (size_t i = 0; i < map.Entries().size(); ++i) {
        const TagEntry& entry = map.Entries()[i];
        json.BeginObject();
        json.Key("index").UInt(i);
        json.Key("class").String(ClassText(entry.classCode));
        json.Key("class2").String(ClassText(entry.class2));
        json.Key("class3").String(ClassText(entry.class3));
        json.Key("id").UInt(entry.id);
        json.Key("path_offset").UInt(entry.pathOffset);
        json.Key("meta_offset").UInt(entry.metaOffset);
        json.Key("meta_size").UInt(map.MetaSize(i));
        json.Key("external").Bool(entry.external);
        json.Key("name").String(map.GetTagName(static_cast<int>(i)));
        json.EndObject();
    }
    json.EndArray();
    std::cout << json.Text() << "\n";
}

void Log(const CArguments& args) {
    CCommandSession session(args, nullptr);
    // The map is opened through the session's Open rather than OpenMap, so a failed open returns
    // false instead of throwing, and the log lines written so far still reach the output.
    const bool opened = session.Session().Open(args.At(0));
    CJson json;
    json.BeginArray();
    for (const LogLine& line : session.Log().Lines()) {
        json.BeginObject();
        json.Key("colour").UInt(ColourOf(line.tone));
        json.Key("text").String(line.text);
        json.EndObject();
    }
    json.EndArray();
    std::cout << json.Text() << "\n";
    // The failure is raised only after the log has been printed.
    if (!opened)
        throw Failure{"cannot open map " + args.At(0)};
}

void Report(const CArguments& args) {
    // The session is given standard output as its report stream, so opening the map writes the
    // report straight there.
    CCommandSession session(args, &std::cout);
    session.OpenMap(args.At(0));
    std::cout.flush();
}

void TagInfo(const CArguments& args) {
    const TagId id = ParseHex(args.At(1), "tag id");
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CTagRelations& tags = session.Map().Tags();
    // IndexOf gives a negative value for an id that is not in the tag index.
    if (tags.IndexOf(id) < 0)
        throw Failure{"no tag with id " + args.At(1)};
    std::cout << tags.TagInfoText(id);
}

} // namespace

void AddMapCommands(std::vector<Command>& commands) {
    // Each entry holds the name, the usage line, the help text, the count of positional arguments
    // and the handler.
    commands.push_back({"info", "info MAP", "header and tag index facts of MAP as JSON", 1, Info});
    commands.push_back({"checksum", "checksum MAP [--fix | --forge HEX]",
                        "the header checksum of MAP, stored and computed, as JSON; --fix writes "
                        "the computed value, --forge HEX makes the computed value HEX and writes "
                        "it (PC, Custom Edition and re-release maps; Xbox maps carry none)",
                        1, Checksum});
    commands.push_back({"tags", "tags MAP", "every tag of the index as JSON", 1, Tags});
    commands.push_back({"log", "log MAP", "the output-pane lines of opening MAP as JSON", 1, Log});
    commands.push_back(
        {"report", "report MAP", "the standard-output report of opening MAP", 1, Report});
    commands.push_back({"taginfo", "taginfo MAP TAGID",
                        "the tag info text of a tag (hexadecimal id)", 2, TagInfo});
}

} // namespace vexlan::cli
