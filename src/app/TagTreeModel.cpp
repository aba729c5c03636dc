/*
 * Presents a tag catalog as a two-level tree model: class rows at the top, each group's tag rows
 * beneath. Every change of catalog or filter rebuilds the groups and their titles inside a model
 * reset, so views drop all old indexes. Indexes carry no pointers: a class row's internal id is 0
 * and a tag row's is its class row's number plus 1, which is how TagAt, parent and rowCount tell
 * rows apart and find the group. Setting a catalog also clears the filter.
 */
#include "app/TagTreeModel.h"

#include <algorithm>

#include "common/Format.h"
#include "format/TagClassNames.h"

namespace vexlan {

namespace {
// A class row's internal id; a tag row's is its class row's number + 1.
constexpr quintptr kClassRow = 0;
} // namespace

void CTagTreeModel::SetCatalog(const CTagCatalog* catalog) {
    catalog_ = catalog;
    filter_.clear();
    Rebuild();
}

void CTagTreeModel::SetFilter(const std::string& filter) {
    if (filter == filter_)
        return;
    filter_ = filter;
    Rebuild();
}

void CTagTreeModel::Rebuild() {
    beginResetModel();
    // A null catalog leaves no rows.
    groups_ = catalog_ != nullptr ? catalog_->Filter(filter_) : std::vector<TagClassGroup>{};
    titles_.clear();
    for (const TagClassGroup& group : groups_)
        titles_.push_back(QString::fromStdString(TagClassTitle(group.classCode) +
                                                 Format(" (%zu)", group.tags.size())));
    endResetModel();
}

int CTagTreeModel::TagAt(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == kClassRow)
        return -1;
    // A tag row's internal id less 1 is its group; its row is its place in that group's tags.
    return groups_[index.internalId() - 1].tags[static_cast<size_t>(index.row())];
}

QModelIndex CTagTreeModel::IndexOfTag(int tag) const {
    if (catalog_ == nullptr || tag < 0 || static_cast<size_t>(tag) >= catalog_->Count())
        return {};
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].classCode != catalog_->ClassCode(tag))
            continue;
        const std::vector<int>& tags = groups_[g].tags;
        // The binary search relies on each group's tags being in ascending order.
        const auto found = std::lower_bound(tags.begin(), tags.end(), tag);
        // The class is listed but the filter left this tag out.
        if (found == tags.end() || *found != tag)
            return {};
        return createIndex(static_cast<int>(found - tags.begin()), 0, g + 1);
    }
    return {};
}

QModelIndex CTagTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return row < ClassCount() ? createIndex(row, 0, kClassRow) : QModelIndex();
    if (parent.internalId() != kClassRow ||
        static_cast<size_t>(row) >= groups_[static_cast<size_t>(parent.row())].tags.size())
        return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex CTagTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kClassRow)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kClassRow);
}

int CTagTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return ClassCount();
    // Tag rows are leaves.
    if (parent.internalId() != kClassRow)
        return 0;
    return static_cast<int>(groups_[static_cast<size_t>(parent.row())].tags.size());
}

int CTagTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant CTagTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (index.internalId() == kClassRow)
        return titles_[static_cast<size_t>(index.row())];
    const int tag = TagAt(index);
    const QString path = QString::fromStdString(catalog_->Path(tag));
    if (role == Qt::ToolTipRole)
        return QString::fromStdString(Format("%08X ", catalog_->Id(tag))) + path;
    return path;
}

} // namespace vexlan
