/*
 * Builds the uploader, shell, session and frame in declaration order, so each exists before the
 * next one refers to it.
 */
#include "gl/HeadlessScene.h"

namespace vexlan {

CHeadlessScene::CHeadlessScene(HeadlessOptions options)
    : uploader(options.storedBlocks), shell(WithTextures(std::move(options), uploader)),
      session(shell.session),
      frame({session.Document(), session.Settings(), session.Camera(), session.Scene(),
             session.Shell().counter, session.Shell().log}) {}

} // namespace vexlan
