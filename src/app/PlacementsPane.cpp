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

#include "session/Session.h"
#include "view/ObjectFraming.h"

namespace vexlan {

namespace {

constexpr float kWithinDrawing = 0.9f;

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

// Wide enough at first for the class, index, type and x columns beside a 1024-pixel window's view;
// the user widens or narrows the dock from there.
class CPaneBody : public QWidget {
public:
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance('0') * 44, QWidget::sizeHint().height()};
    }
};

} // namespace

CPlacementsPane::CPlacementsPane(CSession& session, QWidget& view, QWidget* parent)
    : QDockWidget("Placements", parent), session_(session), view_(view) {
    setObjectName("placements"); // the window's saved state knows the dock by it
    auto* inside = new CPaneBody;
    auto* layout = new QVBoxLayout(inside);
    classes = new QComboBox;
    classes->addItem("All classes");
    for (ObjectClass objectClass : kPlacedClasses)
        classes->addItem(LabelOf(objectClass));
    addButton = new QPushButton("Add...");
    addButton->setToolTip("Adds a placement where the camera looks (Edit > Add...)");
    model_ = new CPlacementsModel(session, this);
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
    SizeColumns();
    auto* row = new QHBoxLayout;
    row->addWidget(classes, 1);
    row->addWidget(addButton);
    layout->addLayout(row);
    layout->addWidget(table, 1);
    setWidget(inside);

    connect(classes, &QComboBox::activated, this, [this] { RefreshForMap(); });
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!following_ && current.isValid())
                    Select(model_->RefAt(current.row()));
            });
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { GoTo(model_->RefAt(index.row())); });
    subscription_ = std::make_unique<CDocumentSubscription>(session.Document(), *this);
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

// Compact rows and columns as wide as their usual contents, set once: measuring thousands of
// rows on every map would cost more than it shows.
void CPlacementsPane::SizeColumns() {
    const QFontMetrics metrics = table->fontMetrics();
    table->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    const int padding = 3 * metrics.horizontalAdvance(' ') + 6;
    const char* const widest[CPlacementsModel::FirstPropertyColumn] = {
        "MP Equipment", "Index",    "vehicles\\warthog", "-0000.000", "-0000.000",
        "-0000.000",    "-000.000", "-000.000",          "-000.000"};
    for (int column = 0; column < CPlacementsModel::FirstPropertyColumn; ++column)
        table->setColumnWidth(column, metrics.horizontalAdvance(widest[column]) + padding);
    for (int column = CPlacementsModel::FirstPropertyColumn; column < CPlacementsModel::ColumnCount;
         ++column) {
        const QString header =
            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        table->setColumnWidth(column, std::max(metrics.horizontalAdvance(header),
                                               metrics.horizontalAdvance("12, 12, 12, 12")) +
                                          padding);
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
    following_ = false;
    shownSelection_ = {};
    ShowSelectedRow();
}

void CPlacementsPane::ShowSelectedRow() {
    const PlacementRef selected = session_.Document().SelectedPlacement().value_or(PlacementRef{});
    if (selected == shownSelection_)
        return;
    shownSelection_ = selected;
    following_ = true;
    const int row = model_->RowOf(selected);
    if (row < 0) {
        table->clearSelection();
        table->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        table->selectRow(row);
        table->scrollTo(model_->index(row, 0));
    }
    following_ = false;
}

void CPlacementsPane::Select(PlacementRef object) {
    CDocument& document = session_.Document();
    if (object.index < 0)
        return;
    if (document.EditMode() != object.objectClass)
        document.SetEditMode(object.objectClass);
    document.Select(object.index); // the row follows, and the Selection Info dialog
}

void CPlacementsPane::GoTo(PlacementRef object) {
    const auto sphere = SphereOf(session_.Map().Scenario(), object);
    if (!sphere)
        return;
    Select(object);
    CCamera& camera = session_.Camera().Camera();
    // Within the distance the object is drawn at, and the view's far plane.
    const CSettings& settings = session_.Settings();
    const float farthest = kWithinDrawing * std::min(settings.GetDrawDistance(object.objectClass),
                                                     settings.GetOverallDrawDistance());
    const CameraPose pose =
        FramingPose(*sphere, camera.GetPosition(), camera.GetViewPoint(), farthest);
    camera.Set(pose.eye, pose.at, {0, 0, 1});
    // The keys go to the view at once: fly on, or move the object.
    view_.setFocus();
    view_.update();
}

bool CPlacementsPane::GoToSelection() {
    const auto selected = session_.Document().SelectedPlacement();
    if (!selected)
        return false;
    GoTo(*selected);
    return true;
}

} // namespace vexlan
