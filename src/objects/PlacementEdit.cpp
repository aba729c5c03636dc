/*
 * Turns typed text into placement values and checks them, with a strict number parser, range
 * checks for coordinates and refusal messages that name the field. A fallback tells numbers too
 * large for a float apart from text that is not a number. Fields map to ObjectPlacement members by
 * their enum order, and WrappedAngle keeps angles in (-pi, pi]. The file also names objects for
 * people and lists every placement in class order.
 */
#include "objects/PlacementEdit.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/Format.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace {

// Only spaces and tabs count as blank, and all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

float FieldOf(const ObjectPlacement& placement, PlacementField field) {
    // Relies on PlacementField listing its values in the same order as these members.
    const float values[6] = {placement.x,   placement.y,     placement.z,
                             placement.yaw, placement.pitch, placement.roll};
    return values[IndexOf(field)];
}

void SetFieldOf(ObjectPlacement& placement, PlacementField field, float value) {
    float* values[6] = {&placement.x,   &placement.y,     &placement.z,
                        &placement.yaw, &placement.pitch, &placement.roll};
    *values[IndexOf(field)] = value;
}

std::optional<float> ParsePlacementValue(std::string_view text) {
    text = Trimmed(text);
    // A plus is stripped once and the minus check then skips, so "+-5" keeps "-5" as its digits
    // and is refused.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1); // from_chars takes a minus sign only
    const bool minus = !plus && !text.empty() && text.front() == '-';
    const std::string_view digits = minus ? text.substr(1) : text;
    // Digits or a point first: no second sign, no "inf", "nan" or hexadecimal spellings.
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The number must fill the whole text, so "12abc" fails. An overflow such as "1e50" also fails
    // here with an error and is left to ReadPlacementValue.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const char* FieldName(PlacementField field) {
    static constexpr const char* kNames[6] = {"X", "Y", "Z", "Yaw", "Pitch", "Roll"};
    return kNames[IndexOf(field)];
}

std::optional<std::string> WhyFieldRefused(PlacementField field, float value) {
    // An infinite coordinate is one too far out; an infinite angle turns no way at all.
    if (std::isnan(value) || (IsAngle(field) && !std::isfinite(value)))
        return Format("%s must be a number.", FieldName(field));
    // The negated comparison also refuses infinity, while exactly -5000 and 5000 pass.
    if (!IsAngle(field) && !(std::fabs(value) <= kWorldBound))
        return Format("%s must be from %g to %g (world units).", FieldName(field),
                      static_cast<double>(-kWorldBound), static_cast<double>(kWorldBound));
    return std::nullopt;
}

std::optional<std::string> WhyPlacementRefused(const ObjectPlacement& placement) {
    for (PlacementField field : kPlacementFields) {
        if (auto why = WhyFieldRefused(field, FieldOf(placement, field)))
            return why;
    }
    return std::nullopt;
}

Result<float> ReadPlacementValue(PlacementField field, std::string_view text) {
    auto refused = [&](const std::string& why) -> Result<float> {
        return Outcome::Refused(OutcomeKind::RefusedValue, why, FieldName(field));
    };
    if (const auto value = ParsePlacementValue(text)) {
        if (auto why = WhyFieldRefused(field, *value))
            return refused(*why);
        return *value;
    }
    // Digits a float cannot hold are a number too far out, not text.
    double wide = 0;
    const std::string_view trimmed = Trimmed(text);
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), wide,
                                              std::chars_format::general);
    // The text is read again as a double: "1e39" overflows a float but not a double, and "1e400"
    // overflows both, so either counts as huge. Text holding i or n, such as inf or nan, never
    // does.
    const bool huge = end == trimmed.data() + trimmed.size() &&
                      (error == std::errc::result_out_of_range ||
                       !(std::fabs(wide) <= std::numeric_limits<float>::max())) &&
                      !trimmed.empty() && trimmed.find_first_of("iInN") == std::string_view::npos;
    // A huge coordinate reuses the range message by checking twice kWorldBound, a value sure to
    // fail the bound.
    if (huge)
        return refused(IsAngle(field) ? Format("%s must be a number of degrees a float can hold.",
                                               FieldName(field))
                                      : *WhyFieldRefused(field, kWorldBound * 2));
    return refused(Format("%s must be a number (such as 12.5 or -0.75), not \"%s\".",
                          FieldName(field), std::string(trimmed).c_str()));
}

const char* SingularOf(ObjectClass objectClass) {
    static constexpr const char* kSingular[kObjectClassCount] = {
        "Object",  "Submesh",      "Vehicle",   "Scenery",   "Weapon", "Player Spawn",
        "MP Flag", "MP Equipment", "Equipment", "SP Device", "Biped"};
    const size_t at = IndexOf(objectClass);
    // Classes outside the table fall back to "Object".
    return at < kObjectClassCount ? kSingular[at] : "Object";
}

std::string ObjectName(ObjectClass objectClass, int index) {
    return std::string(SingularOf(objectClass)) + " " + std::to_string(index);
}

std::string ObjectName(PlacementRef object) {
    return ObjectName(object.objectClass, object.index);
}

// Compared as floats: a typed 180 degrees is the float nearest pi, and stays 180.
float WrappedAngle(float radians) {
    constexpr float kPi = 3.14159265f;
    // Values already in range come back unchanged, so pi stays pi instead of becoming -pi.
    if (!std::isfinite(radians) || (radians > -kPi && radians <= kPi))
        return radians;
    // remainder gives a result within [-pi, pi], so 4 becomes about -2.28 and 7 about 0.72. An
    // input of exactly -pi lands on -pi, and the step below moves it to pi.
    float wrapped = static_cast<float>(std::remainder(static_cast<double>(radians), 2.0 * kPi));
    if (wrapped <= -kPi)
        wrapped += 2 * kPi;
    else if (wrapped > kPi)
        wrapped -= 2 * kPi;
    return wrapped;
}

std::vector<PlacementRef> ListPlacements(const CScenario& scenario,
                                         std::optional<ObjectClass> only) {
    std::vector<PlacementRef> rows;
    for (ObjectClass objectClass : kPlacedClasses) {
        // A filter class outside kPlacedClasses matches nothing and gives an empty list.
        if (only && *only != objectClass)
            continue;
        const int count = scenario.GetObjectCount(objectClass);
        for (int i = 0; i < count; ++i)
            rows.push_back({objectClass, i});
    }
    return rows;
}

} // namespace vexlan
