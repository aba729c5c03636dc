#pragma once

#include "gl/GlTextureUploader.h"
#include "gl/SceneFrame.h"
#include "objects/SelectionInfoView.h"
#include "session/HeadlessShell.h"

namespace vexlan {

// A headless session whose textures go into the current GL context (a CHeadlessGl made current
// first), with the frame that draws it and the Selection Info text of its picks: what the
// command-line tool, the drawing tests and the benchmarks work with.
class CHeadlessScene {
public:
    explicit CHeadlessScene(HeadlessOptions options = {});
    CHeadlessScene(const CHeadlessScene&) = delete;
    CHeadlessScene& operator=(const CHeadlessScene&) = delete;

    CGlTextureUploader uploader;
    CSelectionInfoText selectionInfo;
    CHeadlessShell shell;
    CSession& session;
    CSceneFrame frame;

private:
    static HeadlessOptions WithTextures(HeadlessOptions options, ITextureUploader& uploader) {
        options.textures = &uploader;
        return options;
    }
};

} // namespace vexlan
