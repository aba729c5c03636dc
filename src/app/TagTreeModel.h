#pragma once

#include <QAbstractItemModel>
#include <string>
#include <vector>

#include "format/TagCatalog.h"

namespace vexlan {

// The tags of the open map as a tree for the Tags pane: one row per class ("bitm bitmap (12)"),
// its tags' paths under it. The filter replaces the rows at once: views ask only for the rows
// they show, so a keystroke costs one pass over the catalog's paths.
class CTagTreeModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // The catalog to show (null for none); it must outlive its use here.
    void SetCatalog(const CTagCatalog* catalog);
    void SetFilter(const std::string& filter);

    // The tag index a row shows; -1 for a class row or an invalid index.
    int TagAt(const QModelIndex& index) const;
    // The row of a tag; invalid when the filter hides it.
    QModelIndex IndexOfTag(int tag) const;
    // The class rows: how many there are and how many tags each holds.
    int ClassCount() const { return static_cast<int>(groups_.size()); }
    const TagClassGroup& Group(int row) const { return groups_[static_cast<size_t>(row)]; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void Rebuild();

    const CTagCatalog* catalog_ = nullptr;
    std::string filter_;
    std::vector<TagClassGroup> groups_;
    std::vector<QString> titles_; // of the class rows
};

} // namespace vexlan
