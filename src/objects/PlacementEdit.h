#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Outcome.h"
#include "objects/ObjectClass.h"

namespace vexlan {

class CScenario;

// The six values of a placement that people type in, in the order of ObjectPlacement.
enum class PlacementField { X, Y, Z, Yaw, Pitch, Roll };
inline constexpr std::array<PlacementField, 6> kPlacementFields = {
    PlacementField::X,   PlacementField::Y,     PlacementField::Z,
    PlacementField::Yaw, PlacementField::Pitch, PlacementField::Roll};

constexpr size_t IndexOf(PlacementField field) {
    return static_cast<size_t>(field);
}
constexpr bool IsAngle(PlacementField field) {
    return field >= PlacementField::Yaw;
}
float FieldOf(const ObjectPlacement& placement, PlacementField field);
void SetFieldOf(ObjectPlacement& placement, PlacementField field, float value);

// A number as a person types it: an optional sign, digits with at most one decimal point, an
// optional exponent, spaces around it; nothing else, and finite. Nothing for any other text.
std::optional<float> ParsePlacementValue(std::string_view text);

// How far from the origin a placement may stand on each axis, in world units. Levels are built
// within a few hundred units of the origin, and a float still holds hundredths of a unit out
// here; anything further is a slip of the keyboard, not a place in a level.
inline constexpr float kWorldBound = 5000.0f;

// The field's name as the Placements pane's column names it: "X", "Yaw".
const char* FieldName(PlacementField field);
// Why a field cannot hold the value (angles in radians): not finite, or a coordinate beyond
// kWorldBound; nothing when it can.
std::optional<std::string> WhyFieldRefused(PlacementField field, float value);
// The first of the six values that cannot be stored, with why; nothing when all can.
std::optional<std::string> WhyPlacementRefused(const ObjectPlacement& placement);
// A typed value of a field (angles in degrees, as typed), or why it is no value of the field.
Result<float> ReadPlacementValue(PlacementField field, std::string_view text);

// One placed object of the scenario.
struct PlacementRef {
    ObjectClass objectClass = ObjectClass::None;
    int index = -1;
    bool operator==(const PlacementRef&) const = default;
};

// One object of a class, for people: "Vehicle", "MP Flag".
const char* SingularOf(ObjectClass objectClass);
// The name of one object for people: "Vehicle 3", "MP Flag 0".
std::string ObjectName(ObjectClass objectClass, int index);
std::string ObjectName(PlacementRef object);

// Keeps an angle within (-pi, pi], as every edit leaves it.
float WrappedAngle(float radians);

// Every placement of the scenario in class order (Vehicles to Bipeds), or of one class.
std::vector<PlacementRef> ListPlacements(const CScenario& scenario,
                                         std::optional<ObjectClass> only = std::nullopt);

} // namespace vexlan
