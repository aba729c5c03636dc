#include "app/PlacementsPane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "session/GoTo.h"

namespace vexlan {

namespace {

// Lets through only what can become a number as it is typed: letters and a second point are
// refused at the key, and Enter keeps the editor open until the text is a whole number.
class CNumberValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int&) const override {
        if (ParsePlacementValue(text.toStdString()))
            return Acceptable;
        static const QRegularExpression start(R"(^\s*[+-]?\d*\.?\d*([eE][+-]?\d*)?\s*$)");
        return start.match(text).hasMatch() ? Intermediate : Invalid;
    }
};

// The editors of the cells: a list to choose the type from, whole numbers (joined by commas for
// the game types, hexadecimal for tag ids) for the properties, and numbers for the placement.
class CNumberDelegate : public QStyledItemDelegate {
public:
    CNumberDelegate(CPlacementsModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == CPlacementsModel::TypeColumn) {
            auto* list = new QComboBox(parent);
            for (const auto& [text, value] : model_.ChoicesAt(index))
                list->addItem(text, value);
            return list;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line != nullptr && model_.PropertyAt(index)) {
            static const QRegularExpression whole(R"(^[\s0-9A-Fa-fxX,+-]*$)");
            line->setValidator(new QRegularExpressionValidator(whole, line));
        } else if (line != nullptr) {
            line->setValidator(new CNumberValidator(line));
        }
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
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    CPlacementsModel& model_;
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
    table = new QTableView;
    table->setModel(model_);
    table->setItemDelegate(new CNumberDelegate(*model_, table));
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
    setWidget(inside);

    connect(classes, &QComboBox::activated, this, [this] { RefreshForMap(); });
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    column_ = current.column();
            });
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!following_ && current.isValid())
                    Select(model_->RefAt(current.row()));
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
    model_->Rebuild(ClassShown());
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
