// Commands that add, copy, delete and set placements, then save the map as the window does.
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/PlacementJson.h"
#include "common/Format.h"
#include "session/RecordEdits.h"

namespace vexlan::cli {

namespace {

// The placement as one JSON object, with its class and index.
void PrintPlacement(const CScenario& scenario, PlacementRef object) {
    CJson json;
    json.BeginObject();
    json.Key("class").String(LabelOf(object.objectClass));
    json.Key("index").Int(object.index);
    WritePlacement(json, scenario, object.objectClass, object.index);
    json.EndObject();
    std::cout << json.Text() << "\n";
}

// The value read, or a failure (exit 1) that says why the text is none.
template <typename T> T ReadOrFail(Result<T> read) {
    if (!read)
        throw Failure{read.HowItEnded().Told().detail};
    // The value is moved out of the result, which is used up here.
    return std::move(read.Value());
}

std::optional<int> DecimalOf(const std::string& text) {
    char* end = nullptr;
    // errno is reset so that a range error seen below comes from this strtol call alone.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Empty text, trailing characters and values outside the int range are refused. "12" gives 12
    // and "-3" gives -3, while "12a", "" and "3000000000" give nothing.
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// The tag of class `classCode` (or a class under it) that `text` names by path or by id.
TagId TagArgument(const CLoadedMap& map, const std::string& text, uint32_t classCode) {
    const CScenario& scenario = map.Scenario();
    const std::vector<TagEntry>& entries = map.File().Entries();
    // A path is tried first: the first entry whose name equals the text and whose tag is of the
    // class wins. Only when none matches is the text read as a hexadecimal id.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (map.File().GetTagName(static_cast<int>(i)) == text &&
            scenario.IsTagOfClass(entries[i].id, classCode))
            return entries[i].id;
    }
    TagId id = 0;
    try {
        id = ParseHex(text, "tag id");
    } catch (const UsageError&) {
        throw Failure{"the map has no " + ClassText(classCode) + " tag " + text};
    }
    // A well-formed id must still name a tag of that class.
    if (!scenario.IsTagOfClass(id, classCode))
        throw Failure{"the map has no " + ClassText(classCode) + " tag " + text};
    return id;
}

PlacementKind KindArgument(const CLoadedMap& map, ObjectClass objectClass,
                           const std::string& text) {
    PlacementKind kind;
    // MP Flags and Player Spawns take a plain number as their type, never a tag or a palette
    // entry.
    if (objectClass == ObjectClass::MpFlags || objectClass == ObjectClass::PlayerSpawns) {
        kind.number = ParseInt(text, "type");
        return kind;
    }
    // Decimal text names a palette entry only for classes that have a palette. For example, "10"
    // is entry 10 for such a class, while for a class without one it is looked up as a path and
    // then read as tag id 0x10.
    if (const auto entry = DecimalOf(text); entry && CScenario::HasPalette(objectClass)) {
        if (*entry < 0)
            throw Failure{"a palette index is 0 or more: " + text};
        kind.paletteEntry = *entry;
        return kind;
    }
    const uint32_t classCode = CScenario::TypeTagClass(objectClass);
    // A class code of 0 means the class has no tag class for its type, so no tag can be named.
    if (classCode == 0)
        throw Failure{std::string(LabelOf(objectClass)) + " is not a class of placements"};
    kind.tag = TagArgument(map, text, classCode);
    return kind;
}

PlacementRef ExistingObject(CCommandSession& session, const CArguments& args, size_t first) {
    const PlacementRef object{ParseObjectClass(args.At(first)), args.IntAt(first + 1)};
    // Classes that are not placed are refused here as well, together with any index outside 0 to
    // count - 1.
    if (!IsPlaced(object.objectClass) || object.index < 0 ||
        object.index >= session.Map().Scenario().GetObjectCount(object.objectClass))
        throw Failure{"no object " + std::to_string(object.index) + " of class " +
                      LabelOf(object.objectClass)};
    return object;
}

void Add(const CArguments& args) {
    const ObjectClass objectClass = ParseObjectClass(args.At(1));
    // X Y Z are arguments 3 to 5. Yaw, pitch and roll keep the defaults of ObjectPlacement unless
    // they are given.
    ObjectPlacement placement{args.FloatAt(3), args.FloatAt(4), args.FloatAt(5)};
    if (args.Count() > 6) {
        // A count of 7 adds yaw alone and 9 adds all three angles. A count of 8, which would give
        // pitch without roll, is refused.
        if (args.Count() != 7 && args.Count() != 9)
            throw UsageError{"give YAW, or all three of YAW PITCH ROLL, or none"};
        placement.yaw = args.FloatAt(6);
        if (args.Count() == 9) {
            placement.pitch = args.FloatAt(7);
            placement.roll = args.FloatAt(8);
        }
    }
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const PlacementKind kind = KindArgument(session.Map(), objectClass, args.At(2));
    auto edit = session.Made(AddPlacement(session.Map().Scenario(), objectClass, kind, placement));
    // The reference to the added placement is read from the edit before Apply takes ownership of
    // the edit.
    const PlacementRef added = edit->Added();
    session.Apply(std::move(edit));
    session.SaveMap(args);
    PrintPlacement(session.Map().Scenario(), added);
}

void Duplicate(const CArguments& args) {
    // Without a delta, the copy is placed one unit along x from the original.
    ObjectPlacement offset{1, 0, 0};
    if (args.Count() > 3) {
        // A count of 6 is MAP CLASS INDEX followed by DX DY DZ. Any other count above 3 is
        // refused.
        if (args.Count() != 6)
            throw UsageError{"give all three of DX DY DZ, or none"};
        offset = {args.FloatAt(3), args.FloatAt(4), args.FloatAt(5)};
    }
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const PlacementRef object = ExistingObject(session, args, 1);
    auto edit = session.Made(DuplicatePlacement(session.Map().Scenario(), object, offset));
    const PlacementRef added = edit->Added();
    session.Apply(std::move(edit));
    session.SaveMap(args);
    PrintPlacement(session.Map().Scenario(), added);
}

void Delete(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const PlacementRef object = ExistingObject(session, args, 1);
    // What is taken out, as it was.
    CJson json;
    // The JSON is built before DeletePlacement, because afterwards the index names the next object
    // of the class or none. It is printed only after the save returns.
    json.BeginObject();
    json.Key("class").String(LabelOf(object.objectClass));
    json.Key("index").Int(object.index);
    WritePlacement(json, session.Map().Scenario(), object.objectClass, object.index);
    json.EndObject();
    session.Apply(DeletePlacement(session.Map().Scenario(), object));
    session.SaveMap(args);
    std::cout << json.Text() << "\n";
}

void Set(const CArguments& args) {
    // The field name and its value are both checked before the map is opened, so a typo never
    // opens or changes the file.
    const auto property = PropertyNamed(args.At(3));
    if (!property)
        throw UsageError{"unknown field " + args.At(3) + " (see vexlan-cli set --help)"};
    // Text that is no value of the field is refused with the reason, before the map is opened.
    const PropertyValue value = ReadOrFail(ReadPropertyValue(*property, args.At(4)));
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const PlacementRef object = ExistingObject(session, args, 1);
    session.Apply(SetPropertyOf(session.Map().Scenario(), object, *property, value));
    session.SaveMap(args);
    // The same reference is printed back, so the output shows the stored values after the change.
    PrintPlacement(session.Map().Scenario(), object);
}

// What a field takes: its named values, or its range.
std::string ValuesText(PlacementProperty property) {
    const std::vector<ValueName>& names = NamedValuesOf(property);
    std::string text;
    for (const ValueName& named : names)
        text += (text.empty() ? "" : ", ") + std::to_string(named.value) + " " + named.name;
    // A field with no named values falls back to a fixed description for Type and ItemCollection,
    // and otherwise to its numeric range.
    if (!text.empty())
        return text;
    if (property == PlacementProperty::Type)
        return "a palette index, -1 for none";
    if (property == PlacementProperty::ItemCollection)
        return "an item collection's tag id in hexadecimal";
    const PropertyRange range = RangeOf(property);
    // Both bounds are cast to long long so that they match %lld whatever integer type the range
    // holds.
    return Format("%lld to %lld", static_cast<long long>(range.lowest),
                  static_cast<long long>(range.highest));
}

// `set --help`: each field with the classes that hold it and the values it takes.
std::string SetHelp() {
    std::string text = "sets one property of a placement, then saves the changes into MAP; FIELD "
                       "is one of:";
    for (const PropertyInfo& info : AllProperties()) {
        text += "\n        ";
        text += info.name;
        text += " (";
        bool first = true;
        for (ObjectClass objectClass : kPlacedClasses) {
            if (!Holds(objectClass, info.property))
                continue;
            text += first ? "" : ", ";
            text += LabelOf(objectClass);
            first = false;
        }
        // Only fields with four values get the note about comma-joined numbers; other counts get
        // none.
        text += info.values == 4 ? "; four numbers joined by commas)" : ")";
        text += ": " + ValuesText(info.property);
    }
    return text;
}

} // namespace

void AddPlacementCommands(std::vector<Command>& commands) {
    // Built once and kept static, because the command list receives only c_str of this text, and
    // that text must outlive the list.
    static const std::string setHelp = SetHelp();
    commands.push_back(
        {"add", "add MAP CLASS TYPE X Y Z [YAW [PITCH ROLL]] [--no-backup]",
         "adds a placement (TYPE: a palette index, or an object tag's path or id; an item "
         "collection for MP Equipment, the flag type for MP Flags, the team for Player Spawns), "
         "then saves the changes into MAP",
         6, Add});
    commands.push_back({"duplicate", "duplicate MAP CLASS INDEX [DX DY DZ] [--no-backup]",
                        "adds a copy of a placement moved by the delta (default 1 0 0), then "
                        "saves the changes into MAP",
                        3, Duplicate});
    commands.push_back({"delete", "delete MAP CLASS INDEX [--no-backup]",
                        "removes a placement (later ones of the class move down by one), then "
                        "saves the changes into MAP",
                        3, Delete});
    commands.push_back(
        {"set", "set MAP CLASS INDEX FIELD VALUE [--no-backup]", setHelp.c_str(), 5, Set});
}

} // namespace vexlan::cli
