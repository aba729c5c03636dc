/*
 * Turns an ImportPlan into text and into one undoable command. ImportSummary counts the plan's
 * parts into one line, and ImportDetails gives one line per change. ImportEdit builds a
 * CEditGroup: moves and vertex edits are made at once against the current map. Deletions and
 * copies are makers run when the group is first tried, each seeing the scenario as the earlier
 * parts left it.
 */
#include "session/ImportPlan.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/Format.h"
#include "session/BspVertexEdits.h"
#include "session/EditGroup.h"
#include "session/PlacementEdits.h"
#include "session/RecordEdits.h"

namespace vexlan {

namespace {

// 180 divided by pi.
constexpr double kDegreesPerRadian = 57.29577951308232;

std::string Plural(size_t count, const char* one, const char* many) {
    // Example: 1 gives "1 vertex"; 0 and 2 take the many form.
    return Format("%zu %s", count, count == 1 ? one : many);
}

std::string Place(const ObjectPlacement& p) {
    return Format("(%g, %g, %g)", p.x, p.y, p.z);
}

// In degrees within (-180, 180], as the map keeps them: a file may say many turns more.
std::string Turn(const ObjectPlacement& p) {
    return Format("(%g, %g, %g)", WrappedAngle(p.yaw) * kDegreesPerRadian,
                  WrappedAngle(p.pitch) * kDegreesPerRadian,
                  WrappedAngle(p.roll) * kDegreesPerRadian);
}

} // namespace

bool ImportPlan::ChangesSomething(bool deleteMissing) const {
    // Missing placements count only when they would be deleted; skipped parts and notes never
    // count.
    return !moves.empty() || !copies.empty() || !vertexSets.empty() ||
           (deleteMissing && !missing.empty());
}

std::string ImportSummary(const ImportPlan& plan, bool deleteMissing) {
    std::vector<std::string> parts;
    // The first count of placements names them; the ones after it go without.
    auto placements = [&](size_t count, const char* what) {
        if (count == 0)
            return;
        // Example: 3 moves and 1 copy give "3 placements moved", then "1 added". With no moves,
        // the copies carry the noun: "1 placement added".
        parts.push_back(parts.empty() ? Plural(count, "placement", "placements") + " " + what
                                      : Format("%zu %s", count, what));
    };
    placements(plan.moves.size(), "moved");
    placements(plan.copies.size(), "added");
    placements(plan.missing.size(), deleteMissing ? "deleted" : "missing from the file (kept)");
    // A std::map, so BSPs are listed in ascending index order.
    std::map<int, std::pair<size_t, size_t>> perBsp; // sets and vertices
    for (const VertexSetChange& set : plan.vertexSets) {
        ++perBsp[set.bsp].first;
        perBsp[set.bsp].second += set.moves.size();
    }
    for (const auto& [bsp, counts] : perBsp)
        parts.push_back(Format("%s of BSP %d changed (%s)",
                               Plural(counts.first, "vertex set", "vertex sets").c_str(), bsp,
                               Plural(counts.second, "vertex", "vertices").c_str()));
    if (!plan.skipped.empty())
        parts.push_back(Format("%zu skipped", plan.skipped.size()));
    // Reached only when every count is zero and nothing was skipped.
    if (parts.empty())
        return "Nothing changed";
    std::string summary;
    for (const std::string& part : parts)
        summary += (summary.empty() ? "" : ", ") + part;
    return summary;
}

std::vector<std::string> ImportDetails(const CLoadedMap& map, const ImportPlan& plan,
                                       bool deleteMissing) {
    std::vector<std::string> lines;
    for (const PlacementMove& move : plan.moves) {
        std::string line = ObjectName(move.object);
        if (move.before.x != move.after.x || move.before.y != move.after.y ||
            move.before.z != move.after.z)
            line += " moved from " + Place(move.before) + " to " + Place(move.after);
        if (move.before.yaw != move.after.yaw || move.before.pitch != move.after.pitch ||
            move.before.roll != move.after.roll)
            line += std::string(line.size() > ObjectName(move.object).size() ? " and" : "") +
                    " turned from " + Turn(move.before) + " to " + Turn(move.after) +
                    " degrees (yaw, pitch, roll)";
        lines.push_back(line + " (node \"" + move.node + "\")");
    }
    for (const PlacementCopy& copy : plan.copies) {
        const std::string type =
            map.Scenario().GetTypeName(copy.source.objectClass, copy.source.index);
        // The type name goes in parentheses only when the scenario gives a non-empty one.
        lines.push_back(Format("New %s, a copy of %s%s, at %s turned %s degrees (node \"%s\")",
                               SingularOf(copy.source.objectClass), ObjectName(copy.source).c_str(),
                               type.empty() ? "" : (" (" + type + ")").c_str(),
                               Place(copy.placement).c_str(), Turn(copy.placement).c_str(),
                               copy.node.c_str()));
    }
    for (const PlacementRef& missing : plan.missing)
        lines.push_back(ObjectName(missing) +
                        " is not in the file: " + (deleteMissing ? "deleted" : "kept"));
    for (const VertexSetChange& set : plan.vertexSets)
        lines.push_back(Format("BSP %d submesh %d: %s moved", set.bsp, set.submesh,
                               Plural(set.moves.size(), "vertex", "vertices").c_str()));
    for (const std::string& skipped : plan.skipped)
        lines.push_back("Skipped " + skipped);
    for (const std::string& note : plan.notes)
        lines.push_back("Note: " + note);
    return lines;
}

EditResult<CEdit> ImportEdit(const CLoadedMap& map, const ImportPlan& plan, bool deleteMissing) {
    // Only the file name, without its folder, goes into the step's label.
    const std::string name = std::filesystem::path(plan.file).filename().string();
    auto group = std::make_unique<CEditGroup>("Import " + name);
    for (const PlacementMove& move : plan.moves)
        group->Add(std::make_unique<CPlacementEdit>(move.object, move.before, move.after));
    // A BSP's vertex sets at once, so that the normals along the seams between them agree.
    std::map<int, std::map<int, std::vector<VertexMove>>> byBsp;
    for (const VertexSetChange& set : plan.vertexSets)
        byBsp[set.bsp][set.submesh] = set.moves;
    for (const auto& [bsp, moves] : byBsp) {
        auto edits = MoveBspVertices(map, bsp, moves);
        // One BSP refused refuses the whole import before anything changes; the partly built group
        // is discarded.
        if (!edits)
            return edits.HowItEnded();
        for (auto& edit : edits.Value())
            group->Add(std::move(edit));
    }
    // The missing go first, from the highest index down, so that each index still names what the
    // plan saw and a map that cannot grow has their room for the copies; the copies then go at
    // the end of their class, made from their sources' records as the plan saw them.
    if (deleteMissing) {
        std::vector<PlacementRef> missing = plan.missing;
        // Class ascending, then index descending. Example: indices 2, 7, 4 of one class are
        // deleted as 7, 4, 2.
        std::sort(missing.begin(), missing.end(), [](PlacementRef a, PlacementRef b) {
            return a.objectClass != b.objectClass ? a.objectClass < b.objectClass
                                                  : a.index > b.index;
        });
        for (const PlacementRef& object : missing) {
            // Made only when the group's Try reaches it, from the scenario after the earlier
            // parts.
            group->Add([object](const CScenario& scenario) {
                return AnyEdit(DeletePlacement(scenario, object));
            });
        }
    }
    for (const PlacementCopy& copy : plan.copies) {
        // A missing source refuses the import now; its record is read here, before any deletion
        // can remove or shift it.
        if (Outcome exists = CheckExists(map.Scenario(), copy.source); !exists)
            return exists;
        std::vector<uint8_t> record =
            map.Scenario().GetRecord(copy.source.objectClass, copy.source.index);
        // Captured by value, so the maker outlives the plan.
        group->Add([copy, record](const CScenario& scenario) {
            return AnyEdit(CopyRecordTo(scenario, copy.source.objectClass, record, copy.placement));
        });
    }
    return std::unique_ptr<CEdit>(std::move(group));
}

} // namespace vexlan
