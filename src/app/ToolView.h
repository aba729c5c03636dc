#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace vexlan {

class CSession;
class IMessageBox;

// The Navigate page: BSP, render mode, camera speed, the "Find Coord" marker, camera reset.
class CToolTabNavigate : public QWidget {
public:
    CToolTabNavigate(CSession& session, IMessageBox& messages, QWidget* view);
    void RefreshBspList();
    QComboBox* bspList;
    QComboBox* renderModes;
    QSlider* cameraSpeed;
    QLineEdit* x;
    QLineEdit* y;
    QLineEdit* z;
    QPushButton* findCoord;
    QPushButton* resetCamera;

private:
    void FindCoord();
    CSession& session_;
    IMessageBox& messages_;
    QWidget* view_;
};

// The Edit page: the object class to edit, the move step, the Selection Info dialog.
class CToolTabEdit : public QWidget {
public:
    CToolTabEdit(CSession& session, QWidget* selectionInfo, QWidget* view);
    void ResetMode();
    QComboBox* modes;
    QSlider* translateRate;
    QPushButton* viewInfo;

private:
    CSession& session_;
};

// The tool panel: frame rate and camera position, and the two pages.
class CToolView : public QWidget {
public:
    CToolView(CSession& session, IMessageBox& messages, QWidget* view, QWidget* selectionInfo,
              QWidget* parent = nullptr);
    void RefreshForMap();
    // After Close nothing may offer the closed map's BSPs.
    void ClearForClose();
    // The frame rate and camera position as they are now.
    void ShowStatus();
    // Shown after every frame instead of every 50 ms (smooth frames draw none while idle).
    void FollowFrames(bool follow);
    QLabel* frameRate;
    QLabel* camera;
    CToolTabNavigate* navigate;
    CToolTabEdit* edit;

private:
    CSession& session_;
    QTimer statusTimer_;
};

} // namespace vexlan
