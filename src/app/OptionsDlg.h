#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace vexlan {

class CDesktopOptions;
class CSettings;
class IShellPrompts;

// "Vexlan Options": the bitmaps.map path, which object classes are drawn and how far, and mouse
// inversion (vexlan.dat), and the desktop program's own options: backups, reloading, smooth
// frames, the sky in the Textured modes.
class COptionsDlg : public QDialog {
public:
    // `applyView` gives the 3D view the new far plane and inversion (it needs the view's GL
    // context). Without `options` the dialog shows vexlan.dat's settings alone.
    COptionsDlg(CSettings& settings, IShellPrompts& prompts,
                std::function<void(float, bool)> applyView, QWidget* parent,
                CDesktopOptions* options = nullptr);
    void accept() override;

    QLineEdit* path;
    QPushButton* browse;
    QCheckBox* backup = nullptr;
    QCheckBox* numbered = nullptr;
    QCheckBox* reload = nullptr;
    QCheckBox* smooth = nullptr;
    QCheckBox* sky = nullptr;
    QCheckBox* invert;
    QLineEdit* vehicle;
    QLineEdit* scenery;
    QLineEdit* weapon;
    QLineEdit* devices;
    QLineEdit* bipeds;
    QLineEdit* equipment;
    QLineEdit* overall;
    QCheckBox* drawVehicles;
    QCheckBox* drawScenery;
    QCheckBox* drawWeapons;
    QCheckBox* drawDevices;
    QCheckBox* drawBipeds;
    QCheckBox* drawEquipment; // equipment and multiplayer equipment
    QLabel* location;         // where the settings are stored

private:
    bool TakeFloat(QLineEdit* field, float& value);
    void BrowseBitmaps();
    void AddDesktopOptions(QLayout* layout);
    CSettings& settings_;
    IShellPrompts& prompts_;
    std::function<void(float, bool)> applyView_;
    CDesktopOptions* options_;
};

} // namespace vexlan
