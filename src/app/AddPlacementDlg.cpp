/*
 * A form for choosing what a new placement is: one combo of the placed classes and one of the
 * choices the loaded map offers for the class selected. Changing the class refills the type combo
 * through ShowChoices, which also keeps the choices in choices_ so that Choice can turn the type
 * index back into a kind. OK stays disabled while the class offers nothing.
 */
#include "app/AddPlacementDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace vexlan {

CAddPlacementDlg::CAddPlacementDlg(const CLoadedMap& map, ObjectClass suggested, QWidget* parent)
    : QDialog(parent), map_(map) {
    setWindowTitle("Add Placement");
    auto* layout = new QFormLayout(this);
    classes = new QComboBox;
    for (ObjectClass objectClass : kPlacedClasses) {
        classes->addItem(LabelOf(objectClass), static_cast<int>(objectClass));
        // The suggested class becomes current; if it is not a placed class, the first entry stays
        // current.
        if (objectClass == suggested)
            classes->setCurrentIndex(classes->count() - 1);
    }
    types = new QComboBox;
    types->setMinimumContentsLength(32);
    layout->addRow("Class:", classes);
    layout->addRow("Type:", types);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the items are added, so preselecting the suggested class does not call
    // ShowChoices; the explicit call below fills the types once.
    connect(classes, &QComboBox::currentIndexChanged, this, [this] { ShowChoices(); });
    ShowChoices();
}

void CAddPlacementDlg::ShowChoices() {
    const auto objectClass = static_cast<ObjectClass>(classes->currentData().toInt());
    choices_ = AddChoicesFor(map_, objectClass);
    types->clear();
    for (const AddChoice& choice : choices_)
        types->addItem(QString::fromStdString(choice.text));
    types->setEnabled(!choices_.empty());
    // No member holds the button box, so it is found among the children.
    if (auto* box = findChild<QDialogButtonBox*>())
        box->button(QDialogButtonBox::Ok)->setEnabled(!choices_.empty());
}

std::optional<NewPlacementChoice> CAddPlacementDlg::Choice() const {
    const int chosen = types->currentIndex();
    // An empty type list gives index -1, so Choice is then nullopt.
    if (chosen < 0 || static_cast<size_t>(chosen) >= choices_.size())
        return std::nullopt;
    return NewPlacementChoice{static_cast<ObjectClass>(classes->currentData().toInt()),
                              choices_[static_cast<size_t>(chosen)].kind};
}

} // namespace vexlan
