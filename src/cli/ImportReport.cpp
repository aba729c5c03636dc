/*
 * Reports and carries out an import plan. PlanJson writes the plan as one JSON object: what it
 * moves, adds and finds missing, which BSP vertices change, and what it skips and notes.
 * ApplyImport builds that text, applies the plan as one edit, saves unless --dry-run was given,
 * and prints the text last. Because a refusal or a failed save throws before the printing, the
 * JSON appears only when the step went through.
 */
#include "cli/ImportReport.h"

#include <iostream>
#include <map>

#include "cli/Json.h"

namespace vexlan::cli {

namespace {

// Writes six keys into whichever JSON object is open, so callers open and close it.
void Placement(CJson& json, const ObjectPlacement& p) {
    json.Key("x").Float(p.x).Key("y").Float(p.y).Key("z").Float(p.z);
    json.Key("yaw").Float(p.yaw).Key("pitch").Float(p.pitch).Key("roll").Float(p.roll);
}

void Texts(CJson& json, const char* key, const std::vector<std::string>& texts) {
    json.Key(key).BeginArray();
    for (const std::string& text : texts)
        json.String(text);
    json.EndArray();
}

std::string PlanJson(const CLoadedMap& map, const ImportPlan& plan, bool dryRun,
                     bool deleteMissing) {
    const CScenario& scenario = map.Scenario();
    CJson json;
    json.BeginObject();
    json.Key("file").String(plan.file);
    json.Key("dry_run").Bool(dryRun);
    json.Key("summary").String(ImportSummary(plan, deleteMissing));
    json.Key("moved").BeginArray();
    for (const PlacementMove& move : plan.moves) {
        json.BeginObject().Key("class").String(LabelOf(move.object.objectClass));
        json.Key("index").Int(move.object.index).Key("node").String(move.node);
        Placement(json, move.after);
        json.EndObject();
    }
    json.EndArray();
    // A new placement's index once the step is done: after the class's placements, less those
    // removed below it.
    std::map<ObjectClass, int> next;
    for (ObjectClass objectClass : kPlacedClasses)
        next[objectClass] = scenario.GetObjectCount(objectClass);
    // Example: a class with 5 placements and 1 deleted missing one gives its first copy index 4
    // and its next copy 5.
    if (deleteMissing)
        for (const PlacementRef& missing : plan.missing)
            --next[missing.objectClass];
    json.Key("added").BeginArray();
    for (const PlacementCopy& copy : plan.copies) {
        const ObjectClass objectClass = copy.source.objectClass;
        json.BeginObject().Key("class").String(LabelOf(objectClass));
        json.Key("index").Int(next[objectClass]++).Key("copy_of").Int(copy.source.index);
        // The type is that of the source placement, read from the map before the edit.
        json.Key("type").Int(scenario.GetType(objectClass, copy.source.index));
        json.Key("node").String(copy.node);
        Placement(json, copy.placement);
        json.EndObject();
    }
    json.EndArray();
    json.Key("missing").BeginArray();
    for (const PlacementRef& missing : plan.missing) {
        json.BeginObject().Key("class").String(LabelOf(missing.objectClass));
        // Every missing entry carries the same deleted flag: either all of them are deleted or
        // none are.
        json.Key("index").Int(missing.index).Key("deleted").Bool(deleteMissing).EndObject();
    }
    json.EndArray();
    json.Key("vertex_sets").BeginArray();
    for (const VertexSetChange& set : plan.vertexSets) {
        json.BeginObject().Key("bsp").Int(set.bsp).Key("submesh").Int(set.submesh);
        // Only the number of moved vertices is given for each submesh, not their positions.
        json.Key("vertices").UInt(set.moves.size()).EndObject();
    }
    json.EndArray();
    Texts(json, "skipped", plan.skipped);
    Texts(json, "notes", plan.notes);
    json.EndObject();
    return json.Text();
}

} // namespace

void ApplyImport(CCommandSession& session, const CArguments& args, const ImportPlan& plan,
                 bool deleteMissing) {
    const bool dryRun = args.Has("--dry-run");
    // Built before anything changes, so that it tells what the map was changed from.
    const std::string json = PlanJson(session.Map(), plan, dryRun, deleteMissing);
    // A plan that changes nothing makes no edit and no save, but its JSON is still printed.
    if (plan.ChangesSomething(deleteMissing)) {
        // A dry run does the step too (in memory only), so that it refuses what the real run
        // would refuse, with the same reason.
        session.Apply(ImportEdit(session.Map(), plan, deleteMissing));
        if (!dryRun)
            session.SaveMap(args);
    }
    std::cout << json << "\n";
}

} // namespace vexlan::cli
