/*
 * Writes the keys of one placement into a JSON object that the caller has opened and will close.
 * It writes position and angles, the model name (empty when the object has no model) and the
 * palette type. Then comes each property of the class as a number or an array of numbers, and last
 * the names of the flag type and game types for classes that hold them.
 */
#include "cli/PlacementJson.h"

#include "objects/Model.h"

namespace vexlan::cli {

void WritePlacement(CJson& json, const CScenario& scenario, ObjectClass objectClass, int index) {
    const ObjectPlacement p = scenario.GetPlacement(objectClass, index);
    const CModel* model = scenario.GetModel(objectClass, index);
    json.Key("x").Float(p.x).Key("y").Float(p.y).Key("z").Float(p.z);
    json.Key("yaw").Float(p.yaw).Key("pitch").Float(p.pitch).Key("roll").Float(p.roll);
    json.Key("model").String(model != nullptr ? model->Name() : std::string());
    json.Key("type").Int(scenario.GetType(objectClass, index));
    for (PlacementProperty property : PropertiesOf(objectClass)) {
        if (property == PlacementProperty::Type)
            continue; // `type` above, as the palette index the object is drawn with
        const PropertyInfo& info = InfoOf(property);
        const PropertyValue value = scenario.GetProperty(objectClass, index, property);
        json.Key(info.name);
        // A one-value field is written as a bare number, and a field of more values as an array of
        // info.values numbers, such as [a,b,c,d] for four.
        if (info.values == 1) {
            json.Int(value[0]);
            continue;
        }
        json.BeginArray();
        for (int i = 0; i < info.values; ++i)
            json.Int(value[static_cast<size_t>(i)]);
        json.EndArray();
    }
    // The names of the numbers above, from the same list the window shows.
    if (Holds(objectClass, PlacementProperty::FlagType))
        json.Key("flag_type_name")
            .String(FlagTypeName(
                scenario.GetProperty(objectClass, index, PlacementProperty::FlagType)[0]));
    if (Holds(objectClass, PlacementProperty::GameTypes)) {
        const PropertyValue types =
            scenario.GetProperty(objectClass, index, PlacementProperty::GameTypes);
        json.Key("game_type_names").BeginArray();
        // One name is written per value in the game types, in the same order.
        for (int64_t type : types)
            json.String(GameTypeName(type));
        json.EndArray();
    }
}

} // namespace vexlan::cli
