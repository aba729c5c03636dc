// The level as glTF 2.0.
#include <cmath>
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/ImportReport.h"
#include "export/GltfExporter.h"
#include "export/GltfImport.h"

namespace vexlan::cli {

namespace {

// Options are read before any map is opened, so usage errors come before the map is loaded.
GltfExportOptions OptionsOf(const CArguments& args) {
    GltfExportOptions options;
    options.path = args.At(1);
    options.allBsps = args.Has("--all-bsps");
    // --bsp is tested for presence, not value, so even --bsp 0 together with --all-bsps is
    // refused.
    if (options.allBsps && args.Has("--bsp"))
        throw UsageError{"--bsp and --all-bsps exclude each other"};
    options.bsp = args.IntOption("--bsp", 0);
    options.objects = !args.Has("--no-objects");
    options.separateFiles = args.Has("--gltf");
    options.lighting = args.Has("--lighting");
    options.scale = args.FloatOption("--scale", kMetresPerWorldUnit);
    // isfinite refuses nan and inf, which strtof lets through, and the comparison refuses 0 and
    // negatives.
    if (!std::isfinite(options.scale) || options.scale <= 0)
        throw UsageError{"--scale must be a number above 0"};
    return options;
}

void ExportGltf(const CArguments& args) {
    const GltfExportOptions options = OptionsOf(args);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const int bsps = session.Map().Bsps().GetBspCount();
    // As with ChosenBsp, BSP 0 passes on a map without BSPs; with --all-bsps the index is not
    // checked.
    if (!options.allBsps && options.bsp != 0 && (options.bsp < 0 || options.bsp >= bsps))
        throw Failure{"no BSP " + std::to_string(options.bsp) + " in the map"};
    CRecordingLog log;
    CNoProgress progress;
    // The vexlan:: qualifier is needed because this file's own ExportGltf would otherwise hide the
    // exporter.
    const Outcome status = vexlan::ExportGltf(session.Map(), options, log, progress);
    const Notice& told = status.Told();
    if (!status) // one line that says what failed
        throw Failure{told.log.substr(0, told.log.find('\n'))};
    // The export's own log lines (what it left out, and its summary) are its report.
    log.Print(told.log, told.tone);
    std::cerr << log.Text();
    // The outcome's detail is then told through the shell's message box.
    session.Session().Shell().messages.ShowMessage(told.detail);
}

void ImportGltf(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const Result<ImportPlan> plan = PlanGltfImport(session.Map(), args.At(1));
    // A failed glTF plan gives its notice's detail; there is no planner log to echo here.
    if (!plan)
        throw Failure{plan.HowItEnded().Told().detail};
    // Placements missing from the file are deleted only when --delete-missing is given.
    ApplyImport(session, args, plan.Value(), args.Has("--delete-missing"));
}

} // namespace

void AddExportCommands(std::vector<Command>& commands) {
    // Both commands need MAP and the file as positional arguments.
    commands.push_back(
        {"export-gltf",
         "export-gltf MAP OUT.glb [--bsp N | --all-bsps] [--no-objects] [--gltf] [--lighting] "
         "[--scale F]",
         "writes the level as glTF 2.0: BSP N (default 0) or every BSP, the placed objects with "
         "their models, textures as PNG; --gltf writes OUT as .gltf with .bin and PNG files "
         "beside it; --lighting writes the level lit as the Lit mode shows it (linear vertex "
         "colours, the lightmap atlas at TEXCOORD_1, detail maps laid into base colours); "
         "--scale sets metres per world unit (default 3.048)",
         2, ExportGltf});
    commands.push_back(
        {"import-gltf", "import-gltf MAP IN.glb|IN.gltf [--dry-run] [--delete-missing]",
         "applies an edited glTF export of MAP (moved, turned and copied placements, moved BSP "
         "vertices) to MAP and saves it; prints what changed as JSON; --dry-run only prints it; "
         "placements missing from IN are deleted only with --delete-missing",
         2, ImportGltf});
}

} // namespace vexlan::cli
