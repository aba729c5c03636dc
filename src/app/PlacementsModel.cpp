/*
 * Presents the scenario's placements as a Qt table model whose only cached state is the list of
 * PlacementRefs that Rebuild fills; every cell is read from the scenario each time data is called.
 * Columns fall in three bands: class, index and type; the six placement fields, with angles shown
 * in degrees; and the properties of kPropertyColumns. An edit passes through WhyRefused, which
 * parses and checks it, and then becomes one command applied through face_. Rebuild must run
 * whenever placements come or go, because a row number is a position in rows_.
 */
#include "app/PlacementsModel.h"

#include <algorithm>

#include "session/Document.h"
#include "session/PlacementEdits.h"
#include "session/RecordEdits.h"

namespace vexlan {

namespace {

// Turns a stored radian angle into degrees for display; setData divides by it to store a typed
// degree value back as radians.
constexpr float kDegreesPerRadian = 57.29578f;
// Sized to FirstPropertyColumn, so it names only the class, index, type and six field columns;
// headerData takes property headers from InfoOf.
const char* const kHeaders[CPlacementsModel::FirstPropertyColumn] = {
    "Class", "Index", "Type", "X", "Y", "Z", "Yaw", "Pitch", "Roll"};

// What the type column edits for a class: nothing for player spawns.
std::optional<PlacementProperty> TypePropertyOf(ObjectClass objectClass) {
    // Tried in this order: the first property the class holds is the one the type column edits,
    // and a class holding none of them yields nothing.
    for (PlacementProperty property : {PlacementProperty::Type, PlacementProperty::FlagType,
                                       PlacementProperty::ItemCollection}) {
        if (Holds(objectClass, property))
            return property;
    }
    return std::nullopt;
}

QString Text(const std::string& text) {
    // Each byte becomes one character, and the explicit length is used, so the result does not
    // depend on a terminating null.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// What a cell shows and what its editor starts from: angles in degrees, within (-180, 180] however
// many turns the map stores (a value typed in is stored as typed).
float Shown(const ObjectPlacement& placement, PlacementField field) {
    const float value = FieldOf(placement, field);
    // For example, a stored yaw of 7.0 radians wraps to about 0.717 and shows as about 41.07
    // degrees.
    return IsAngle(field) ? WrappedAngle(value) * kDegreesPerRadian : value;
}

} // namespace

CPlacementsModel::CPlacementsModel(DocumentFace face, QObject* parent)
    : QAbstractTableModel(parent), face_(face) {}

const CLoadedMap& CPlacementsModel::Map() const {
    return face_.document.Map();
}

void CPlacementsModel::Rebuild(std::optional<ObjectClass> only) {
    // A reset invalidates every index the views hold. ListPlacements filters the list to one class
    // when only is set.
    beginResetModel();
    rows_ = ListPlacements(Map().Scenario(), only);
    endResetModel();
}

void CPlacementsModel::ShowChanged(const std::vector<PlacementRef>& changed) {
    for (const PlacementRef& object : changed) {
        // Objects the table does not list have no row and are skipped.
        const int row = RowOf(object);
        // Only the type column through the last column are signalled, because the class and index
        // cells come from the ref itself and cannot change.
        if (row >= 0)
            emit dataChanged(index(row, TypeColumn), index(row, ColumnCount - 1));
    }
}

bool CPlacementsModel::Keeps(PlacementRef object, PlacementField field) const {
    // A class keeps a leading run of fields: with a kept count of 4, fields with index 0 to 3 are
    // shown and editable, and the rest are empty.
    return static_cast<int>(IndexOf(field)) < CScenario::KeptFieldCount(object.objectClass);
}

PlacementRef CPlacementsModel::RefAt(int row) const {
    // A row out of range, including -1 from an invalid index, gives a default-constructed ref
    // instead of reading past the list.
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)] : PlacementRef{};
}

int CPlacementsModel::RowOf(PlacementRef object) const {
    // This is a linear search, so ShowChanged costs up to one comparison per row for each changed
    // object.
    const auto found = std::find(rows_.begin(), rows_.end(), object);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

std::optional<PlacementField> CPlacementsModel::FieldAt(int column) {
    // Columns 3 to 8 map to the six fields in order; for example, column 5 gives
    // kPlacementFields[2].
    if (column < FirstFieldColumn || column >= FirstPropertyColumn)
        return std::nullopt;
    return kPlacementFields[static_cast<size_t>(column - FirstFieldColumn)];
}

bool CPlacementsModel::ClassUses(ObjectClass objectClass, int column) {
    // This applies the same leading-run rule as Keeps, but it is static, so the pane can hide
    // columns for a class without needing a row.
    if (const auto field = FieldAt(column))
        return static_cast<int>(IndexOf(*field)) < CScenario::KeptFieldCount(objectClass);
    if (column == TypeColumn)
        return objectClass != ObjectClass::PlayerSpawns; // a spawn has no type, only a team
    if (column >= FirstPropertyColumn && column < ColumnCount)
        return Holds(objectClass, kPropertyColumns[column - FirstPropertyColumn]);
    // Only the class and index columns reach this line, and every class uses them; any column out
    // of range is unused.
    return column >= 0 && column < ColumnCount;
}

std::optional<PlacementProperty> CPlacementsModel::PropertyAt(const QModelIndex& index) const {
    if (!index.isValid())
        return std::nullopt;
    const ObjectClass objectClass = RefAt(index.row()).objectClass;
    if (index.column() == TypeColumn)
        return TypePropertyOf(objectClass);
    if (index.column() < FirstPropertyColumn || index.column() >= ColumnCount)
        return std::nullopt;
    const PlacementProperty property = kPropertyColumns[index.column() - FirstPropertyColumn];
    // A property column whose class lacks that property yields nothing, so the cell shows empty
    // and cannot be edited.
    return Holds(objectClass, property) ? std::optional(property) : std::nullopt;
}

std::vector<std::pair<QString, QString>>
CPlacementsModel::ChoicesAt(const QModelIndex& index) const {
    std::vector<std::pair<QString, QString>> choices;
    const auto property = PropertyAt(index);
    // Only the type cell offers a list, and a class that holds no type property gets an empty one.
    if (index.column() != TypeColumn || !property)
        return choices;
    const CLoadedMap& map = Map();
    const CScenario& scenario = map.Scenario();
    const ObjectClass objectClass = RefAt(index.row()).objectClass;
    switch (*property) {
    case PlacementProperty::Type:
        // "-1" lets the palette entry be cleared. Each palette entry is offered under its tag's
        // name, with its position as the value; for example, entry 2 has the value "2".
        choices.push_back({"(none)", "-1"});
        for (int entry = 0; entry < scenario.GetPaletteCount(objectClass); ++entry)
            choices.push_back(
                {Text(map.Tags().TagNameOf(scenario.GetPaletteEntryTag(objectClass, entry))),
                 QString::number(entry)});
        break;
    case PlacementProperty::FlagType:
        // Every flag type from 0 up to the property's highest allowed value is offered.
        for (int type = 0; type <= RangeOf(PlacementProperty::FlagType).highest; ++type)
            choices.push_back({Text(FlagTypeName(type)), QString::number(type)});
        break;
    case PlacementProperty::ItemCollection:
        // Every tag in the map file whose class matches the object class's type tag class is
        // offered. Its value is the same PropertyText that data returns for EditRole, so
        // setEditorData can find the current choice by matching it.
        for (const TagEntry& tag : map.File().Entries()) {
            if (scenario.IsTagOfClass(tag.id, CScenario::TypeTagClass(objectClass)))
                choices.push_back({Text(map.Tags().TagNameOf(tag.id)),
                                   Text(PropertyText(*property, {tag.id, 0, 0, 0}))});
        }
        break;
    default:
        break;
    }
    return choices;
}

int CPlacementsModel::rowCount(const QModelIndex& parent) const {
    // In a flat table, only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CPlacementsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CPlacementsModel::data(const QModelIndex& index, int role) const {
    // This marks a tooltip on the type column, the only tooltip that falls through to the cell
    // text below.
    const bool typeTip = role == Qt::ToolTipRole && index.column() == TypeColumn;
    // GameTypes tooltips are answered before the role filter below, which would otherwise drop
    // them.
    if (role == Qt::ToolTipRole && index.isValid() &&
        PropertyAt(index) == PlacementProperty::GameTypes) {
        // The game types by name, from the same list vexlan-cli names them by.
        const PlacementRef& object = rows_.at(static_cast<size_t>(index.row()));
        QStringList names;
        for (int64_t type : Map().Scenario().GetProperty(object.objectClass, object.index,
                                                         PlacementProperty::GameTypes))
            names << Text(GameTypeName(type));
        return names.join(", ");
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && !typeTip))
        return {};
    const PlacementRef& object = rows_.at(static_cast<size_t>(index.row()));
    const CScenario& scenario = Map().Scenario();
    switch (index.column()) {
    case ClassColumn:
        return QString(LabelOf(object.objectClass));
    case IndexColumn:
        return object.index;
    case TypeColumn: {
        const auto property = PropertyAt(index);
        // EditRole returns the same text that a list choice carries as its value, so the combo box
        // can select it; display returns a name instead.
        if (role == Qt::EditRole && property)
            return Text(PropertyText(
                *property, scenario.GetProperty(object.objectClass, object.index, *property)));
        // A flag's type by the names its list offers.
        if (property == PlacementProperty::FlagType)
            return Text(
                FlagTypeName(scenario.GetProperty(object.objectClass, object.index, *property)[0]));
        // Palette types, and classes with no type property, show the scenario's type name.
        return Text(scenario.GetTypeName(object.objectClass, object.index));
    }
    default:
        break;
    }
    if (index.column() >= FirstPropertyColumn) {
        const auto property = PropertyAt(index);
        if (!property || typeTip)
            return {}; // the class holds no such value
        // Property columns other than GameTypes have no tooltip.
        if (role == Qt::ToolTipRole)
            return {};
        return Text(PropertyText(
            *property, scenario.GetProperty(object.objectClass, object.index, *property)));
    }
    // Only field columns reach this line, so FieldAt has a value.
    const PlacementField field = *FieldAt(index.column());
    if (!Keeps(object, field))
        return {}; // the class has no such value
    const float value = Shown(scenario.GetPlacement(object.objectClass, object.index), field);
    // Shown rounded; edited from every digit, so that Enter on an untouched value changes nothing.
    return role == Qt::DisplayRole ? QString::number(value, 'f', 3)
                                   : QString::number(value, 'g', 9);
}

QVariant CPlacementsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and all other roles are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section >= FirstPropertyColumn)
        return QString(InfoOf(kPropertyColumns[section - FirstPropertyColumn]).header);
    return QString(kHeaders[section]);
}

Qt::ItemFlags CPlacementsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const auto field = FieldAt(index.column());
    // Field cells can be edited only where the class keeps the field. Property cells, the type
    // cell included, can be edited wherever the record holds the property.
    if (index.isValid() && field && Keeps(RefAt(index.row()), *field))
        flags |= Qt::ItemIsEditable;
    if (PropertyAt(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QString CPlacementsModel::WhyRefused(const QModelIndex& index, const QString& text) const {
    // The text is trimmed, so spaces around it do not count as a change. It is compared with the
    // 9-digit edit text; for example, retyping "41.0701141" over that same text passes.
    if (text.trimmed() == data(index, Qt::EditRole).toString())
        return {}; // the value as it was, whatever the map holds
    const std::string typed = text.toStdString();
    if (const auto property = PropertyAt(index)) {
        // The value is read first and then checked against the scenario by WhyPropertyRefused; a
        // failed read reports its own detail.
        const auto value = ReadPropertyValue(*property, typed);
        if (!value)
            return Text(value.HowItEnded().Told().detail);
        const PlacementRef object = RefAt(index.row());
        const auto why = WhyPropertyRefused(Map().Scenario(), object, *property, value.Value());
        return why ? Text(*why) : QString();
    }
    const auto field = FieldAt(index.column());
    // Field cells that cannot be edited get no reason here; setData turns them away through flags.
    if (!field || !(flags(index) & Qt::ItemIsEditable))
        return {};
    const auto value = ReadPlacementValue(*field, typed);
    return value ? QString() : Text(value.HowItEnded().Told().detail);
}

bool CPlacementsModel::SetPropertyText(const QModelIndex& index, PlacementProperty property,
                                       const QString& text) {
    // This parse supplies the value, and WhyRefused supplies the reason. If either fails, false is
    // returned before any command is made.
    const auto value = ParsePropertyValue(property, text.toStdString());
    if (!value || !WhyRefused(index, text).isEmpty())
        return false;
    const PlacementRef object = RefAt(index.row());
    const CScenario& scenario = Map().Scenario();
    // An equal value returns early, so no command is made for an unchanged value.
    if (*value == scenario.GetProperty(object.objectClass, object.index, property))
        return true; // the value as it was
    // A value the record cannot hold is refused with the reason, and nothing changes.
    return Apply(SetPropertyOf(scenario, object, property, *value));
}

bool CPlacementsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Property cells, the type cell included, take their own path with the text of the chosen
    // value.
    if (const auto property = PropertyAt(index); property && role == Qt::EditRole)
        return SetPropertyText(index, *property, value.toString());
    const auto field = FieldAt(index.column());
    if (role != Qt::EditRole || !index.isValid() || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // The parsed number is in display units, so an angle is in degrees.
    const auto typed = ParsePlacementValue(text.toStdString());
    if (!typed || !WhyRefused(index, text).isEmpty())
        return false;
    // An unchanged value succeeds without a command. This is why data returns every digit in
    // EditRole: rounded text would not match the stored value.
    if (text.trimmed() == data(index, Qt::EditRole).toString())
        return true; // the value as it was
    // For example, 90 typed into Yaw stores 90 / 57.29578, about 1.5708 radians; positions are
    // stored as typed.
    const float stored = IsAngle(*field) ? *typed / kDegreesPerRadian : *typed;
    // Apply passes a refused command's reason to the face's teller.
    Apply(SetField(Map().Scenario(), RefAt(index.row()), *field, stored));
    return true;
}

} // namespace vexlan
