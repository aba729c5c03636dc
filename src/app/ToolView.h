#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "session/Document.h"
#include "view/CameraControl.h"
#include "view/FrameMeter.h"
#include "view/SceneState.h"

namespace vexlan {

class CPlacementKeys;
class IMessageBox;

// What the tool panel works on besides the document: the camera, what the 3D view shows, and
// the meter of its frames.
struct ToolViewParts {
    CCameraControl& camera;
    CSceneState& scene;
    const CFrameMeter& meter;
};

// The Navigate page: BSP, render mode, camera speed, the "Find Coord" marker, camera reset.
class CToolTabNavigate : public QWidget {
public:
    CToolTabNavigate(DocumentFace face, ToolViewParts parts, IMessageBox& messages, QWidget* view);
    void RefreshBspList();
    // The render mode list shows the mode the scene draws in.
    void ShowRenderMode();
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
    void ResetCamera();
    DocumentFace face_;
    ToolViewParts parts_;
    IMessageBox& messages_;
    QWidget* view_;
};

// The Edit page: the object class to edit, the map's tag count, the move step, the selected
// object's properties, the Selection Info dialog.
class CToolTabEdit : public QWidget {
public:
    CToolTabEdit(DocumentFace face, CPlacementKeys& keys, QWidget* selectionInfo, QWidget* view);
    // The mode list shows the document's edit mode.
    void ShowMode();
    void ShowTagCount();
    // The class, type, model and palette index of the object selected.
    void ShowProperties();
    QComboBox* modes;
    QLabel* tagCount;
    QSlider* translateRate;
    QLabel* properties;
    QPushButton* viewInfo;

private:
    DocumentFace face_;
};

// The tool panel: frame rate and camera position, and the two pages. The BSP list and the mode
// follow the document: after Close nothing offers the closed map's BSPs. The frame rate shows
// while frames are drawn, and "idle" while none are.
class CToolView : public QWidget, public IDocumentObserver {
public:
    CToolView(DocumentFace face, ToolViewParts parts, CPlacementKeys& keys, IMessageBox& messages,
              QWidget* view, QWidget* selectionInfo, QWidget* parent = nullptr);
    void DocumentChanged(const DocumentChange& change) override;
    // The frame rate and camera position as they are now.
    void ShowStatus();
    // Shown after every frame instead of every 50 ms (smooth frames draw none while idle).
    void FollowFrames(bool follow);
    // Told after every frame: when no other follows soon, the frame rate says "idle".
    void FrameDrawn();
    QLabel* frameRate;
    QLabel* camera;
    CToolTabNavigate* navigate;
    CToolTabEdit* edit;

private:
    ToolViewParts parts_;
    QTimer statusTimer_;
    QTimer idleTimer_;
    std::unique_ptr<CDocumentSubscription> subscription_;
};

} // namespace vexlan
