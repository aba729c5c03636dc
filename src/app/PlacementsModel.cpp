#include "app/PlacementsModel.h"

#include <algorithm>

#include "session/PlacementEdits.h"
#include "session/Session.h"

namespace vexlan {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
const char* const kHeaders[CPlacementsModel::ColumnCount] = {"Class", "Index", "Type",  "X",   "Y",
                                                             "Z",     "Yaw",   "Pitch", "Roll"};

// What a cell shows and what its editor starts from: angles in degrees, within (-180, 180] however
// many turns the map stores (a value typed in is stored as typed).
float Shown(const ObjectPlacement& placement, PlacementField field) {
    const float value = FieldOf(placement, field);
    return IsAngle(field) ? WrappedAngle(value) * kDegreesPerRadian : value;
}

} // namespace

CPlacementsModel::CPlacementsModel(CSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {}

void CPlacementsModel::Rebuild(std::optional<ObjectClass> only) {
    beginResetModel();
    rows_ = ListPlacements(session_.Map().Scenario(), only);
    endResetModel();
}

void CPlacementsModel::ShowChanged(const std::vector<PlacementRef>& changed) {
    for (const PlacementRef& object : changed) {
        const int row = RowOf(object);
        if (row >= 0)
            emit dataChanged(index(row, FirstFieldColumn), index(row, ColumnCount - 1));
    }
}

bool CPlacementsModel::Keeps(PlacementRef object, PlacementField field) const {
    return static_cast<int>(IndexOf(field)) < CScenario::KeptFieldCount(object.objectClass);
}

PlacementRef CPlacementsModel::RefAt(int row) const {
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)] : PlacementRef{};
}

int CPlacementsModel::RowOf(PlacementRef object) const {
    const auto found = std::find(rows_.begin(), rows_.end(), object);
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

std::optional<PlacementField> CPlacementsModel::FieldAt(int column) {
    if (column < FirstFieldColumn || column >= ColumnCount)
        return std::nullopt;
    return kPlacementFields[static_cast<size_t>(column - FirstFieldColumn)];
}

int CPlacementsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CPlacementsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CPlacementsModel::data(const QModelIndex& index, int role) const {
    const bool typeTip = role == Qt::ToolTipRole && index.column() == TypeColumn;
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && !typeTip))
        return {};
    const PlacementRef& object = rows_.at(static_cast<size_t>(index.row()));
    const CScenario& scenario = session_.Map().Scenario();
    switch (index.column()) {
    case ClassColumn:
        return QString(LabelOf(object.objectClass));
    case IndexColumn:
        return object.index;
    case TypeColumn: {
        const std::string type = scenario.GetTypeName(object.objectClass, object.index);
        return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
    }
    default:
        break;
    }
    const PlacementField field = *FieldAt(index.column());
    if (!Keeps(object, field))
        return {}; // the class has no such value
    const float value = Shown(scenario.GetPlacement(object.objectClass, object.index), field);
    // Shown rounded; edited from every digit, so that Enter on an untouched value changes nothing.
    return role == Qt::DisplayRole ? QString::number(value, 'f', 3)
                                   : QString::number(value, 'g', 9);
}

QVariant CPlacementsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString(kHeaders[section]);
}

Qt::ItemFlags CPlacementsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const auto field = FieldAt(index.column());
    if (index.isValid() && field && Keeps(RefAt(index.row()), *field))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CPlacementsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const auto field = FieldAt(index.column());
    if (role != Qt::EditRole || !index.isValid() || !field || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    const auto typed = ParsePlacementValue(text.toStdString());
    if (!typed)
        return false;
    if (text.trimmed() == data(index, Qt::EditRole).toString())
        return true; // the value as it was
    const float stored = IsAngle(*field) ? *typed / kDegreesPerRadian : *typed;
    session_.Apply(SetField(session_.Map().Scenario(), RefAt(index.row()), *field, stored));
    return true;
}

} // namespace vexlan
