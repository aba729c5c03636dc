/*
 * Builds the Edit page's five-line description of one placed object from the scenario's model,
 * palette type and type name. Missing values print as "none", and an index outside the class's
 * count gives an empty string.
 */
#include "objects/ObjectProperties.h"

#include "objects/Model.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace {
std::string OrNone(const std::string& text) {
    return text.empty() ? "none" : text;
}
} // namespace

std::string ObjectPropertiesText(const CScenario& scenario, PlacementRef object) {
    if (object.index < 0 || object.index >= scenario.GetObjectCount(object.objectClass))
        return {};
    const CModel* model = scenario.GetModel(object.objectClass, object.index);
    // A negative palette type prints as "none" rather than as a number.
    const int type = scenario.GetType(object.objectClass, object.index);
    // A flag's type by the names the Placements pane's list offers.
    const std::string typeName =
        object.objectClass == ObjectClass::MpFlags
            ? FlagTypeName(scenario.GetProperty(object.objectClass, object.index,
                                                PlacementProperty::FlagType)[0])
            : scenario.GetTypeName(object.objectClass, object.index);
    return std::string("Class: ") + LabelOf(object.objectClass) +
           "\nIndex: " + std::to_string(object.index) + "\nType: " + OrNone(typeName) +
           "\nModel: " + OrNone(model != nullptr ? model->Name() : std::string()) +
           "\nPalette index: " + (type >= 0 ? std::to_string(type) : std::string("none"));
}

} // namespace vexlan
