#pragma once

#include <gtest/gtest.h>

#include "platform/HeadlessGl.h"
#include "textures/GlTextureUploader.h"

namespace vexlan::test {

// A headless GL context current for the whole test; the test fails when none can be made.
class CGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gl.Create(200, 150, error)) << error;
    }
    CHeadlessGl gl;
    CGlTextureUploader uploader;
};

} // namespace vexlan::test
