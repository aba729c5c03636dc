#include "app/PlacementsPane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "session/GoTo.h"

namespace vexlan {

namespace {

// The editors of the cells: a list to choose the type from, a line for every other value. Text
// that is no value of the cell's field keeps the editor open on Enter or Tab, and the pane says
// why under the table; what the field takes is said the same way when the editor loses it.
class CValueDelegate : public QStyledItemDelegate {
public:
    CValueDelegate(CPlacementsModel& model, std::function<void(const QString&)> tell,
                   QObject* parent)
        : QStyledItemDelegate(parent), model_(model), tell_(std::move(tell)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        tell_({});
        if (index.column() == CPlacementsModel::TypeColumn) {
            auto* list = new QComboBox(parent);
            for (const auto& [text, value] : model_.ChoicesAt(index))
                list->addItem(text, value);
            return list;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setProperty(kCell, QVariant::fromValue(QPersistentModelIndex(index)));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            list->setCurrentIndex(list->findData(index.data(Qt::EditRole)));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            if (list->currentIndex() >= 0)
                model->setData(index, list->currentData(), Qt::EditRole);
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString why = model_.WhyRefused(index, line->text());
            tell_(why); // left with a value it cannot take: the value stays, and why is said
            if (!why.isEmpty())
                return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* line = qobject_cast<QLineEdit*>(object);
        if (line != nullptr && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter ||
                                 key == Qt::Key_Tab || key == Qt::Key_Backtab;
            const auto cell = line->property(kCell).value<QPersistentModelIndex>();
            if (commits && cell.isValid()) {
                const QString why = model_.WhyRefused(cell, line->text());
                tell_(why);
                if (!why.isEmpty())
                    return true; // the editor stays open on the text, for the user to mend
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static constexpr const char* kCell = "vexlanCell";
    CPlacementsModel& model_;
    std::function<void(const QString&)> tell_;
};

// A table whose cells are edited only on the row the user selected: typing into a table that
// has the keyboard but no selection changes nothing.
class CPlacementsTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (trigger != NoEditTriggers && index.isValid() && selectionModel() != nullptr &&
            !selectionModel()->isRowSelected(index.row(), {}))
            return false;
        return QTableView::edit(index, trigger, event);
    }
};

} // namespace

CPlacementsPane::CPlacementsPane(DocumentFace face, const CSettings& settings, CCamera& camera,
                                 QWidget& view, QWidget* parent)
    : QDockWidget("Placements", parent), face_(face), settings_(settings), camera_(camera),
      view_(view) {
    setObjectName("placements"); // the window's saved state knows the dock by it
    auto* inside = new QWidget;
    auto* layout = new QVBoxLayout(inside);
    classes = new QComboBox;
    classes->addItem("All classes");
    for (ObjectClass objectClass : kPlacedClasses)
        classes->addItem(LabelOf(objectClass));
    addButton = new QPushButton("Add...");
    addButton->setToolTip("Adds a placement where the camera looks (Edit > Add...)");
    model_ = new CPlacementsModel(face, this);
    table = new CPlacementsTable;
    table->setModel(model_);
    message = new QLabel;
    message->setWordWrap(true);
    message->setStyleSheet("color: #c0392b");
    message->hide();
    table->setItemDelegate(new CValueDelegate(
        *model_,
        [this](const QString& why) {
            message->setText(why);
            message->setVisible(!why.isEmpty());
        },
        table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click goes to the object; a click on the selected cell, F2 or typing edits it.
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    // Every column as wide as what it holds; the table scrolls sideways in a narrow dock.
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->horizontalHeader()->setStretchLastSection(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    SizeColumns();
    auto* row = new QHBoxLayout;
    row->addWidget(classes, 1);
    row->addWidget(addButton);
    layout->addLayout(row);
    layout->addWidget(table, 1);
    layout->addWidget(message);
    setWidget(inside);

    connect(classes, &QComboBox::activated, this, [this] { RefreshForMap(); });
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    column_ = current.column();
            });
    // Only a row the user selects selects its object: the table also moves its current cell by
    // itself (when it gets the keyboard with none), which must select nothing.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (following_)
            return;
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            Select(model_->RefAt(rows.first().row()));
    });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { GoTo(model_->RefAt(index.row())); });
    subscription_ = std::make_unique<CDocumentSubscription>(face.document, *this);
}

void CPlacementsPane::DocumentChanged(const DocumentChange& change) {
    if (change.MapReplaced() || change.PlacementsAddedOrRemoved()) {
        RefreshForMap(); // the rows after what came or went are other objects now
        return;
    }
    model_->ShowChanged(change.moved);
    if (change.selection)
        ShowSelectedRow();
}

// Columns as wide as the longest text each holds, its header included, measured once per
// listing: the longest by characters is measured, not every cell (the digits are as wide as each
// other), so that thousands of rows cost little.
void CPlacementsPane::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (columnsUnsized_)
        SizeColumns();
}

void CPlacementsPane::SizeColumns() {
    columnsUnsized_ = false;
    const QFontMetrics metrics = table->fontMetrics();
    const int padding = 3 * metrics.horizontalAdvance(' ') + 6;
    for (int column = 0; column < CPlacementsModel::ColumnCount; ++column) {
        QString widest = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        int widestWidth = metrics.horizontalAdvance(widest) + metrics.horizontalAdvance("  ");
        QString longest;
        for (int row = 0; row < model_->rowCount(); ++row) {
            const QString text = model_->index(row, column).data().toString();
            if (text.size() > longest.size())
                longest = text;
        }
        widestWidth = std::max(widestWidth, metrics.horizontalAdvance(longest));
        table->setColumnWidth(column, widestWidth + padding);
    }
}

std::optional<ObjectClass> CPlacementsPane::ClassShown() const {
    const int chosen = classes->currentIndex();
    if (chosen <= 0)
        return std::nullopt;
    return kPlacedClasses[static_cast<size_t>(chosen - 1)];
}

void CPlacementsPane::RefreshForMap() {
    following_ = true;
    message->hide(); // what it said was of rows that may be other objects now
    const std::optional<ObjectClass> only = ClassShown();
    model_->Rebuild(only);
    for (int column = 0; column < CPlacementsModel::ColumnCount; ++column)
        table->setColumnHidden(column, only && !CPlacementsModel::ClassUses(*only, column));
    // Measuring every cell of thousands of rows costs more than an open's other panes: a hidden
    // pane measures them when it is shown.
    columnsUnsized_ = true;
    if (isVisible())
        SizeColumns();
    following_ = false;
    shownSelection_ = {};
    ShowSelectedRow();
}

void CPlacementsPane::ShowSelectedRow() {
    const PlacementRef selected = face_.document.SelectedPlacement().value_or(PlacementRef{});
    if (selected == shownSelection_)
        return;
    shownSelection_ = selected;
    following_ = true;
    const int row = model_->RowOf(selected);
    if (row < 0) {
        table->clearSelection();
        table->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        // The row, keeping the column the user is in: typing then edits that cell. (selectRow
        // would move to the first column, which takes no typing.)
        const QModelIndex cell = model_->index(row, column_);
        table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        table->scrollTo(cell);
    }
    following_ = false;
}

void CPlacementsPane::Select(PlacementRef object) {
    if (object.index < 0)
        return;
    if (face_.document.EditMode() != object.objectClass)
        face_.commands.SetEditMode(object.objectClass);
    face_.commands.Select(object.index); // the row follows, and the Selection Info dialog
}

void CPlacementsPane::GoTo(PlacementRef object) {
    const auto pose = GoToPose(face_.document, settings_, camera_, object);
    if (!pose)
        return;
    Select(object);
    camera_.Set(pose->eye, pose->at, {0, 0, 1});
    // The keys go to the view at once: fly on, or move the object.
    view_.setFocus();
    view_.update();
}

bool CPlacementsPane::GoToSelection() {
    const auto selected = face_.document.SelectedPlacement();
    if (!selected)
        return false;
    GoTo(*selected);
    return true;
}

} // namespace vexlan
