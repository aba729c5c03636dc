// Compressed maps both ways, and BSP meshes to and from OBJ.
#include <iostream>

#include "bsp/ObjImporter.h"
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ImportReport.h"
#include "cli/Json.h"
#include "format/MapConversion.h"
#include "session/ObjImport.h"

namespace vexlan::cli {

namespace {

// The log lines of these commands are their progress report: they go to standard error.
void EchoLog(const CCommandSession& session) {
    // Each line's text is written as stored, with nothing added between lines.
    for (const LogLine& line : session.Log().Lines())
        std::cerr << line.text;
}

// Only the expansion's lines: the map it made is opened to check it, and that open's lines are
// said only when it fails.
void Decompress(const CArguments& args) {
    CCommandSession session(args, nullptr);
    // The expansion runs without opening IN first, and its log is echoed whether or not it
    // succeeded.
    const bool done = session.Session().ExpandTo(args.At(0), args.At(1));
    EchoLog(session);
    if (!done)
        throw Failure{"decompressing " + args.At(0) + " failed"};
    // A second, separate session opens OUT to check the result, so this open's lines do not mix
    // with the expansion's; an OUT that cannot be opened gives the same failure as a failed
    // expansion.
    CCommandSession check(args, nullptr);
    if (!check.Session().Open(args.At(1))) {
        EchoLog(check);
        throw Failure{"decompressing " + args.At(0) + " failed"};
    }
}

void Compress(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    // With --chunked, the bytes of the opened map's file go straight to CompressMap, with a log,
    // wait cursor and message box of its own; Tell reports the outcome through them and gives
    // whether it succeeded.
    if (args.Has("--chunked")) {
        // The re-release's form: the map as it is on disk, in chunks.
        CRecordingLog log;
        CNoWaitCursor wait;
        CStderrMessages messages;
        const bool done =
            Tell(CompressMap(session.Map().File(), args.At(1), log, wait, CompressedForm::Chunked),
                 log, messages);
        for (const LogLine& line : log.Lines())
            std::cerr << line.text;
        if (!done)
            throw Failure{"compressing " + args.At(0) + " failed"};
        return;
    }
    // Without --chunked, the session's own compress writes OUT and logs to the session log.
    const bool done = session.Session().Compress(args.At(1));
    EchoLog(session);
    if (!done)
        throw Failure{"compressing " + args.At(0) + " failed"};
}

void ExportObj(const CArguments& args) {
    // --bsp is read before the map opens, so a malformed value fails first; unlike ChosenBsp, a
    // map with no BSPs is refused outright.
    const int bsp = args.IntOption("--bsp", 0);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CBspManager& bsps = session.Map().Bsps();
    if (bsps.GetBspCount() == 0)
        throw Failure{"No BSP loaded"};
    if (bsp < 0 || bsp >= bsps.GetBspCount())
        throw Failure{"no BSP " + std::to_string(bsp) + " in the map"};
    // ExportObj takes only the path, so the BSP to write is chosen by showing it first.
    session.Session().Document().ShowBsp(bsp);
    if (!session.Session().ExportObj(args.At(1)))
        throw Failure{"exporting to " + args.At(1) + " failed"};
}

// The edited OBJ export IN.obj of BSP N applied to MAP.
void ImportObjIntoMap(const CArguments& args) {
    const int bsp = args.IntOption("--bsp", 0);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    CRecordingLog log;
    // The planner's log goes to standard error before the plan is checked, so its lines show even
    // when it fails.
    const Result<ImportPlan> plan = PlanObjImport(session.Map(), bsp, args.At(1), log);
    for (const LogLine& line : log.Lines())
        std::cerr << line.text;
    if (!plan) {
        const Notice& told = plan.HowItEnded().Told();
        // A notice the user must act on gives its detail; any other gives only the first line of
        // its log.
        throw Failure{told.UserMustAct() ? told.detail : told.log.substr(0, told.log.find('\n'))};
    }
    // An OBJ import never deletes placements: deleteMissing is always false here.
    ApplyImport(session, args, plan.Value(), false);
}

void ImportObj(const CArguments& args) {
    // Two positional arguments select the map form; with one, the OBJ is only read and printed.
    if (args.Count() >= 2)
        return ImportObjIntoMap(args);
    CRecordingLog log;
    CStderrMessages messages;
    CObjImporter importer(log);
    const bool read = Tell(importer.Import(args.At(0)), log, messages);
    for (const LogLine& line : log.Lines())
        std::cerr << line.text;
    if (!read)
        throw Failure{"importing " + args.At(0) + " failed"};
    CJson json;
    json.BeginObject().Key("groups").BeginArray();
    // Each group becomes an object holding its vertices as [x,y,z] arrays and its triangles as
    // triples of vertex indices.
    for (const ImportedGroup& group : importer.Groups()) {
        json.BeginObject().Key("vertices").BeginArray();
        for (const Vector3& v : group.vertices) {
            const float xyz[3] = {v.x, v.y, v.z};
            json.Floats(xyz, 3);
        }
        json.EndArray().Key("triangles").BeginArray();
        for (const auto& t : group.triangles)
            json.BeginArray().UInt(t[0]).UInt(t[1]).UInt(t[2]).EndArray();
        json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    std::cout << json.Text() << "\n";
}

} // namespace

void AddConversionCommands(std::vector<Command>& commands) {
    commands.push_back({"decompress", "decompress IN OUT",
                        "expands the compressed map IN (the Xbox form or the re-release's chunked "
                        "form) into OUT",
                        2, Decompress});
    commands.push_back(
        {"compress", "compress MAP OUT [--chunked]",
         "writes MAP compressed to OUT (--chunked: in the re-release's chunked form)", 2,
         Compress});
    commands.push_back({"export-obj", "export-obj MAP OUT [--bsp N]",
                        "writes BSP N (default 0) as OBJ", 2, ExportObj});
    // Its required count is 1 because both forms start with a path; ImportObj picks the map form
    // by the count.
    commands.push_back({"import-obj",
                        "import-obj OBJ | import-obj MAP IN.obj [--bsp N] [--dry-run]",
                        "the groups of an OBJ mesh as JSON; given MAP, applies the vertex "
                        "positions of IN.obj, an edited OBJ export of BSP N (default 0), to MAP "
                        "and saves it, printing what changed as JSON (--dry-run: only prints it)",
                        1, ImportObj});
}

} // namespace vexlan::cli
