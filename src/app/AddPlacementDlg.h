#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "app/ShellPrompts.h"
#include "input/AddChoices.h"

class QComboBox;

namespace vexlan {

// Edit > Add...: the class of the new placement and, of what the map offers for it (palette
// entries by tag path, item collections, flag types), one.
class CAddPlacementDlg : public QDialog {
public:
    CAddPlacementDlg(const CLoadedMap& map, ObjectClass suggested, QWidget* parent = nullptr);
    std::optional<NewPlacementChoice> Choice() const;

    QComboBox* classes;
    QComboBox* types;

private:
    void ShowChoices();

    const CLoadedMap& map_;
    std::vector<AddChoice> choices_;
};

} // namespace vexlan
