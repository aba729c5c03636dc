/*
 * Gives tag classes a readable name by looking up a class's four-character text in a table sorted
 * by code. It also builds a browser title from the class label and that name. TagClassName
 * binary-searches kClassNames, so lookups rely on the table's order: an entry out of order can be
 * missed. TagClassTitle builds on ClassLabel, which supplies "none" for codes that are not
 * printable.
 */
#include "format/TagClassNames.h"

#include <algorithm>
#include <iterator>

#include "format/MapTypes.h"

namespace vexlan {

namespace {

// Both fields point at string literals with static lifetime, which lets the table be constexpr.
struct ClassName {
    const char* code;
    const char* name;
};

// The tag classes of Halo maps with the names of their tag definitions, sorted by code.
constexpr ClassName kClassNames[] = {
    {"DeLa", "ui widget definition"},
    {"Soul", "ui widget collection"},
    {"actr", "actor"},
    {"actv", "actor variant"},
    {"ant!", "antenna"},
    {"antr", "model animations"},
    {"bipd", "biped"},
    {"bitm", "bitmap"},
    {"boom", "spheroid"},
    {"cdmg", "continuous damage effect"},
    {"coll", "model collision geometry"},
    {"colo", "color table"},
    {"cont", "contrail"},
    {"ctrl", "device control"},
    {"deca", "decal"},
    {"devc", "input device defaults"},
    {"devi", "device"},
    {"dobc", "detail object collection"},
    {"effe", "effect"},
    {"elec", "lightning"},
    {"eqip", "equipment"},
    {"flag", "flag"},
    {"fog ", "fog"},
    {"font", "font"},
    {"foot", "material effects"},
    {"garb", "garbage"},
    {"glw!", "glow"},
    {"grhi", "grenade hud interface"},
    {"hmt ", "hud message text"},
    {"hud#", "hud number"},
    {"hudg", "hud globals"},
    {"item", "item"},
    {"itmc", "item collection"},
    {"jpt!", "damage effect"},
    {"lens", "lens flare"},
    {"lifi", "device light fixture"},
    {"ligh", "light"},
    {"lsnd", "sound looping"},
    {"mach", "device machine"},
    {"matg", "globals"},
    {"metr", "meter"},
    {"mgs2", "light volume"},
    {"mod2", "gbxmodel"},
    {"mode", "model"},
    {"mply", "multiplayer scenario description"},
    {"ngpr", "preferences network game"},
    {"obje", "object"},
    {"part", "particle"},
    {"pctl", "particle system"},
    {"phys", "physics"},
    {"plac", "placeholder"},
    {"pphy", "point physics"},
    {"proj", "projectile"},
    {"rain", "weather particle system"},
    {"sbsp", "scenario structure bsp"},
    {"scen", "scenery"},
    {"scex", "shader transparent chicago extended"},
    {"schi", "shader transparent chicago"},
    {"scnr", "scenario"},
    {"senv", "shader environment"},
    {"sgla", "shader transparent glass"},
    {"shdr", "shader"},
    {"sky ", "sky"},
    {"smet", "shader transparent meter"},
    {"snd!", "sound"},
    {"snde", "sound environment"},
    {"soso", "shader model"},
    {"sotr", "shader transparent generic"},
    {"spla", "shader transparent plasma"},
    {"ssce", "sound scenery"},
    {"str#", "string list"},
    {"swat", "shader transparent water"},
    {"tagc", "tag collection"},
    {"trak", "camera track"},
    {"udlg", "dialogue"},
    {"unhi", "unit hud interface"},
    {"unit", "unit"},
    {"ustr", "unicode string list"},
    {"vcky", "virtual keyboard"},
    {"vehi", "vehicle"},
    {"weap", "weapon"},
    {"wind", "wind"},
    {"wphi", "weapon hud interface"},
};

} // namespace

std::string TagClassName(uint32_t code) {
    // ClassText gives the four characters in reading order, the same form as the table's codes, so
    // a trailing space, as in "fog ", takes part in the match.
    const std::string text = ClassText(code);
    // lower_bound needs an "entry before key" test, written here as key > entry.code, which
    // compares std::string with a C string byte by byte. The table is sorted in that byte order,
    // which is why upper-case "DeLa" and "Soul" come before the lower-case codes.
    const auto found = std::lower_bound(
        std::begin(kClassNames), std::end(kClassNames), text,
        [](const ClassName& entry, const std::string& key) { return key > entry.code; });
    // lower_bound returns the first entry not before the text, so equality must still be checked.
    // For "bitz" it lands on "boom", which differs, and an empty name comes back.
    if (found == std::end(kClassNames) || text != found->code)
        return {};
    // The name is copied into a std::string, so callers hold no pointer into the table.
    return found->name;
}

std::string TagClassTitle(uint32_t code) {
    const std::string name = TagClassName(code);
    // An unknown class shows only its label, for example "none" for 0xFFFFFFFF; a known one gives
    // its label and name, as in "scnr scenario".
    return name.empty() ? ClassLabel(code) : ClassLabel(code) + " " + name;
}

} // namespace vexlan
