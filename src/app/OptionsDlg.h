#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <functional>

namespace vexlan {

class CSettings;
class IMessageBox;

// "Vexlan Options": the bitmaps.map path, the draw distances and mouse inversion.
class COptionsDlg : public QDialog {
public:
    // `applyView` gives the 3D view the new far plane and inversion (it needs the view's GL
    // context).
    COptionsDlg(CSettings& settings, IMessageBox& messages,
                std::function<void(float, bool)> applyView, QWidget* parent);
    void accept() override;

    QLineEdit* path;
    QCheckBox* invert;
    QLineEdit* vehicle;
    QLineEdit* scenery;
    QLineEdit* weapon;
    QLineEdit* devices;
    QLineEdit* bipeds;
    QLineEdit* equipment;
    QLineEdit* overall;
    QLabel* location; // where the settings are stored

private:
    bool TakeFloat(QLineEdit* field, float& value);
    CSettings& settings_;
    IMessageBox& messages_;
    std::function<void(float, bool)> applyView_;
};

} // namespace vexlan
