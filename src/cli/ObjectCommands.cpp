// Commands on the scenario's objects and the models.
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/PlacementJson.h"
#include "objects/Model.h"
#include "session/PlacementEdits.h"
#include "session/SelectionInfo.h"

namespace vexlan::cli {

namespace {

// The object named by CLASS INDEX at `first`.
std::pair<ObjectClass, int> ObjectArgument(const CArguments& args, size_t first) {
    // CLASS is read from argument `first` and INDEX from the one after it. With first = 1, the map
    // path at 0 is skipped.
    return {ParseObjectClass(args.At(first)), args.IntAt(first + 1)};
}

// Objects of the scenario's classes must exist in the open map.
void CheckObjectExists(CCommandSession& session, std::pair<ObjectClass, int> object) {
    const auto [objectClass, index] = object;
    // Only placed classes are checked against the scenario's count; an index of any other class
    // passes as given. For a class with 5 objects, the valid indices are 0 to 4, so index 5 is
    // refused.
    if (IsPlaced(objectClass) &&
        (index < 0 || index >= session.Map().Scenario().GetObjectCount(objectClass)))
        throw Failure{"no object " + std::to_string(index) + " of class " + LabelOf(objectClass)};
}

void Objects(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CScenario& scenario = session.Map().Scenario();
    CJson json;
    json.BeginObject();
    for (ObjectClass objectClass : kPlacedClasses) {
        json.Key(LabelOf(objectClass)).BeginArray();
        for (int i = 0; i < scenario.GetObjectCount(objectClass); ++i) {
            json.BeginObject();
            WritePlacement(json, scenario, objectClass, i);
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
    std::cout << json.Text() << "\n";
}

void Selection(const CArguments& args) {
    // The object is parsed before the map is opened, so malformed text fails before any file work.
    const auto object = ObjectArgument(args, 1);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    CheckObjectExists(session, object);
    const auto [objectClass, index] = object;
    if (const auto text = SelectionInfoText(session.Map(), objectClass, index, 0))
        std::cout << *text;
}

void Move(const CArguments& args) {
    const auto object = ObjectArgument(args, 1);
    // Arguments 3 to 8, in the order DX DY DZ DYAW DPITCH DROLL, form the delta that is handed to
    // MoveBy.
    const ObjectPlacement delta{args.FloatAt(3), args.FloatAt(4), args.FloatAt(5),
                                args.FloatAt(6), args.FloatAt(7), args.FloatAt(8)};
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    CheckObjectExists(session, object);
    const auto [objectClass, index] = object;
    // The move is applied as one edit before the save. SaveMap receives args so that options such
    // as --no-backup reach it.
    session.Apply(MoveBy(session.Map().Scenario(), {objectClass, index}, delta));
    session.SaveMap(args);
}

void WriteModel(CJson& json, const char* layout, int slot, const CModel& model) {
    float bounds[6];
    // GetBounds fills six floats, which are written as one array under bounds.
    model.GetBounds(bounds);
    json.BeginObject();
    json.Key("layout").String(layout);
    json.Key("slot").Int(slot);
    json.Key("name").String(model.Name());
    json.Key("bounds").Floats(bounds, 6);
    json.Key("triangles").Int(model.TriangleCount());
    json.Key("info").String(model.GetInfoText());
    json.EndObject();
}

void Models(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CModelManager& models = session.Map().Models();
    CJson json;
    json.BeginArray();
    // PC slots are listed first, then Xbox slots. Each layout numbers its slots from 0, so a model
    // is named by its layout and slot together.
    for (int slot = 0; slot < models.PcCount(); ++slot)
        WriteModel(json, "pc", slot, models.PcSlot(slot));
    for (int slot = 0; slot < models.XboxCount(); ++slot)
        WriteModel(json, "xbox", slot, models.XboxSlot(slot));
    json.EndArray();
    std::cout << json.Text() << "\n";
}

} // namespace

void AddObjectCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"objects", "objects MAP", "every placed object by class as JSON", 1, Objects});
    commands.push_back({"selection", "selection MAP CLASS INDEX",
                        "the Selection Info text of an object", 3, Selection});
    commands.push_back({"move", "move MAP CLASS INDEX DX DY DZ DYAW DPITCH DROLL [--no-backup]",
                        "moves and turns an object, then saves the changes into MAP", 9, Move});
    commands.push_back({"models", "models MAP", "every loaded model as JSON", 1, Models});
}

} // namespace vexlan::cli
