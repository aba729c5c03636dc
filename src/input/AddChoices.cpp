/*
 * Lists what Edit > Add can create for a class. Player spawns get one fixed choice and netgame
 * flags one choice per flag type. Any other class lists its palette entries first, then the map's
 * tags of its class that no palette entry uses. A class with no tag class code gets an empty list.
 */
#include "input/AddChoices.h"

namespace vexlan {

namespace {

std::string PathOf(const CLoadedMap& map, TagId tag) {
    const std::string path = map.Tags().TagNameOf(tag);
    // A tag without a name is shown as "(no path)", so no choice has blank text.
    return path.empty() ? "(no path)" : path;
}

} // namespace

std::vector<AddChoice> AddChoicesFor(const CLoadedMap& map, ObjectClass objectClass) {
    std::vector<AddChoice> choices;
    const CScenario& scenario = map.Scenario();
    if (objectClass == ObjectClass::PlayerSpawns) {
        choices.push_back({"Player spawn (team 0)", {}});
        return choices;
    }
    if (objectClass == ObjectClass::MpFlags) {
        // The upper bound is inclusive: a highest value of 3 gives four choices, 0 to 3.
        for (int type = 0; type <= RangeOf(PlacementProperty::FlagType).highest; ++type) {
            PlacementKind kind;
            kind.number = type;
            choices.push_back({FlagTypeName(type), kind});
        }
        return choices;
    }
    const uint32_t classCode = CScenario::TypeTagClass(objectClass);
    // Zero means the class has no tag class, so nothing can be offered.
    if (classCode == 0)
        return choices;
    for (int entry = 0; entry < scenario.GetPaletteCount(objectClass); ++entry) {
        PlacementKind kind;
        kind.paletteEntry = entry;
        choices.push_back({PathOf(map, scenario.GetPaletteEntryTag(objectClass, entry)), kind});
    }
    for (const TagEntry& tag : map.File().Entries()) {
        // Tags the palette already holds were listed above by entry, so they are skipped here.
        if (!scenario.IsTagOfClass(tag.id, classCode) ||
            scenario.FindPaletteEntry(objectClass, tag.id) >= 0)
            continue;
        PlacementKind kind;
        kind.tag = tag.id;
        const bool palette = CScenario::HasPalette(objectClass);
        choices.push_back({PathOf(map, tag.id) + (palette ? " (new to the palette)" : ""), kind});
    }
    return choices;
}

} // namespace vexlan
