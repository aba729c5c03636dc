/*
 * Turns an edited OBJ file into an import plan for one BSP without touching the map. The file is
 * read, its groups are matched against the BSP's submeshes, and each changed submesh becomes one
 * vertex set of the plan. Skipped groups and notes are passed through.
 */
#include "session/ObjImport.h"

#include "bsp/ObjMatch.h"
#include "common/Format.h"

namespace vexlan {

Result<ImportPlan> PlanObjImport(const CLoadedMap& map, int bsp, const std::string& path,
                                 ILogSink& log) {
    const CBsp* found = map.Bsps().GetBsp(bsp);
    if (found == nullptr) {
        return Outcome::Refused(OutcomeKind::RefusedValue,
                                map.Bsps().GetBspCount() == 0
                                    ? std::string("No BSP loaded")
                                    : Format("The map has no BSP %d.", bsp));
    }
    CObjImporter importer(log);
    if (Outcome read = importer.Import(path); !read)
        return read;
    const ObjMatch match = MatchObjGroups(*found, importer.Groups());
    ImportPlan plan;
    plan.file = path;
    for (const SubmeshMoves& changed : match.changed)
        plan.vertexSets.push_back({bsp, changed.submesh, changed.moves});
    plan.skipped = match.skipped;
    plan.notes = match.notes;
    // A file that matched nothing and skipped nothing gets a note of its own, so an empty plan is
    // explained.
    if (match.matched == 0 && match.skipped.empty())
        plan.notes.push_back("the file holds no vertices");
    return plan;
}

} // namespace vexlan
