#pragma once

#include "gl/GlTextureUploader.h"
#include "gl/SceneFrame.h"
#include "session/HeadlessShell.h"

namespace vexlan {

// A headless session whose textures go into the current GL context (a CHeadlessGl made current
// first), with the frame that draws it: what the command-line tool, the drawing tests and the
// benchmarks work with.
class CHeadlessScene {
public:
    explicit CHeadlessScene(HeadlessOptions options = {});
    CHeadlessScene(const CHeadlessScene&) = delete;
    CHeadlessScene& operator=(const CHeadlessScene&) = delete;

    CGlTextureUploader uploader;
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
