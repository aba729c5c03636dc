#pragma once

#include <gtest/gtest.h>

#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"
#include "support/TestContext.h"

namespace vexlan::test {

// A headless GL context current for the whole test; the test fails when none can be made.
class CGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Outcome created = gl.Create(200, 150);
        ASSERT_TRUE(created.Succeeded()) << created.Told().detail;
    }
    CHeadlessGl gl;
};

// The headless scene on the current context, on a clock the test moves.
class CGlTestContext {
public:
    // `storedBlocks` false: DXT bitmaps are decoded before upload, as for drivers without S3TC.
    explicit CGlTestContext(const std::string& startDirectory = ".", bool storedBlocks = true)
        : scene(WithBlocks(TestOptions(counter, startDirectory), storedBlocks)),
          session(scene.session), frame(scene.frame), log(scene.shell.log),
          messages(scene.shell.messages) {}
    CManualCounter counter;
    CHeadlessScene scene;
    CSession& session;
    CSceneFrame& frame;
    CRecordingLog& log;
    CRecordingMessages& messages;

private:
    static HeadlessOptions WithBlocks(HeadlessOptions options, bool storedBlocks) {
        options.storedBlocks = storedBlocks;
        return options;
    }
};

} // namespace vexlan::test
